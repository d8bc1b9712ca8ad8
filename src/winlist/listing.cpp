#include "winlist/listing.h"

#include <optional>
#include <unordered_map>
#include <utility>

#include "winlist/window_state.h"

namespace zarvik {

bool TitleAdmits(const ListingContext& context, const WindowText& title) {
  return title.Text() != context.applicationTitle && !title.Text().empty();
}

bool ListingAdmits(const ListingContext& context, const WindowText& title, const WindowText& className,
                   const ItemListQuery& itemListContains) {
  if (!TitleAdmits(context, title)) return false;
  if (className.Text() == u"IME") return false;
  if (context.argumentCount >= 1 || context.restrictFlag == 1) {
    return title.HasAnsi() && className.HasAnsi() && itemListContains(*className.Ansi(), *title.Ansi());
  }
  return true;
}

void ListTopLevelWindows(TopLevelWindows& windows, const ListingContext& context, const ItemListQuery& itemListContains,
                         const std::function<void(WindowRecord)>& add) {
  // The names read in this listing by their atoms: an atom can name another class once its class is gone.
  std::unordered_map<std::uint16_t, WindowText> classNames;
  windows.Enumerate([&](WindowHandle window) {
    WindowRecord record{windows.Title(window), {}, window};
    if (!TitleAdmits(context, record.title)) return;
    // Who the window is comes before its class name: the name is then its own or, should the window
    // end meanwhile, of a window that no longer passes as it.
    record.identity = windows.IdentityOf(window).value_or(WindowIdentity{});
    // The identity holds the class atom where the system gave one: one read of it for both.
    const std::uint16_t atom = record.identity.classAtom != 0 ? record.identity.classAtom : windows.ClassAtom(window);
    auto known = atom != 0 ? classNames.find(atom) : classNames.end();
    if (known != classNames.end()) {
      record.className = known->second;
    } else {
      record.className = windows.ClassName(window);
      // A window that went between the two reads has no name to keep for its atom.
      if (atom != 0 && !record.className.Text().empty()) classNames.emplace(atom, record.className);
    }
    if (ListingAdmits(context, record.title, record.className, itemListContains)) add(std::move(record));
  });
}

namespace {

// Into the work area of the monitor nearest to the window's place, its size kept where it fits.
void MoveOntoMonitor(TopLevelWindows& windows, WindowHandle window, const WindowFacts& facts) {
  ScreenRect place = PlaceInWorkArea(facts.rect, windows.NearestWorkArea(facts.rect));
  windows.Move(window, place, place.Width() == facts.rect.Width() && place.Height() == facts.rect.Height());
}

}  // namespace

bool IsListedWindow(TopLevelWindows& windows, const WindowRecord& record) {
  const std::optional<WindowIdentity> now = windows.IdentityOf(record.handle);
  return now && *now == record.identity;
}

WindowFacts ListedWindowFacts(TopLevelWindows& windows, WindowHandle window, const WindowIdentity& listed) {
  return windows.IdentityOf(window) == listed ? windows.Facts(window, listed) : WindowFacts{};
}

bool IsListedProcess(TopLevelWindows& windows, const WindowRecord& record) {
  const std::uint32_t process = record.identity.process;
  return process != 0 && (windows.RanBeforeEnumeration(process) || IsListedWindow(windows, record));
}

std::u16string ListedProcessText(TopLevelWindows& windows, const WindowRecord& record) {
  return IsListedProcess(windows, record) ? ProcessText(windows.ProcessOf(record.identity.process)) : std::u16string();
}

std::u16string ListedStateText(TopLevelWindows& windows, const WindowRecord& record) {
  return ReadStateText(windows, record.handle, ListedWindowFacts(windows, record.handle, record.identity));
}

std::vector<std::size_t> ShowRecordedWindows(TopLevelWindows& windows, const std::vector<WindowRecord>& records,
                                             bool hide) {
  std::vector<std::size_t> gone;
  for (std::size_t at = 0; at < records.size(); ++at) {
    const WindowRecord& record = records[at];
    const WindowHandle handle = record.handle;
    if (!IsListedWindow(windows, record)) {
      gone.push_back(at);
      continue;
    }
    if (hide) {
      windows.Hide(handle);
      continue;
    }
    // Read before the window is shown: a minimized one comes back at its normal place, which the facts
    // give, and the move is taken after the show, both being queued to the window in turn.
    WindowFacts facts = windows.Facts(handle, record.identity);
    windows.Show(handle);
    if (facts.exists && !facts.onMonitor) MoveOntoMonitor(windows, handle, facts);
  }
  return gone;
}

ChangeState LookAtChange(TopLevelWindows& windows, ChangeWatch& watch, WindowFacts& facts) {
  facts = ListedWindowFacts(windows, watch.window, watch.identity);
  const ChangeState state = ChangeStateOf(facts, watch.hide);
  if (state == ChangeState::waiting && !watch.hide && !watch.moved && facts.visible && !facts.minimized &&
      !facts.onMonitor) {
    MoveOntoMonitor(windows, watch.window, facts);
    watch.moved = true;
  }
  return state;
}

}  // namespace zarvik
