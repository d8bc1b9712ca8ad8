#include "winlist/listing.h"

#include <utility>

#include "winlist/window_state.h"

namespace zarvik {

bool ListingAdmits(const ListingContext& context, const WindowText& title, const WindowText& className,
                   const ItemListQuery& itemListContains) {
  if (title.text == context.applicationTitle) return false;
  if (title.text.empty()) return false;
  if (className.text == u"IME") return false;
  if (context.argumentCount >= 1 || context.restrictFlag == 1) {
    return title.ansi && className.ansi && itemListContains(*className.ansi, *title.ansi);
  }
  return true;
}

void ListTopLevelWindows(TopLevelWindows& windows, const ListingContext& context,
                         const ItemListQuery& itemListContains, const std::function<void(WindowRecord)>& add) {
  windows.Enumerate([&](WindowHandle window) {
    // Who the window is comes first: its texts are then its own or, should it end meanwhile, of a window
    // that no longer passes as it.
    const WindowIdentity identity = windows.IdentityOf(window).value_or(WindowIdentity{});
    WindowRecord record{windows.Title(window), windows.ClassName(window), HandleText(window), identity};
    if (ListingAdmits(context, record.title, record.className, itemListContains)) add(std::move(record));
  });
}

bool IsListedWindow(TopLevelWindows& windows, const WindowRecord& record) {
  const std::optional<WindowHandle> handle = ParseHandleText(record.handleText);
  if (!handle) return false;
  const std::optional<WindowIdentity> now = windows.IdentityOf(*handle);
  return now && *now == record.identity;
}

std::vector<std::size_t> ShowRecordedWindows(TopLevelWindows& windows, const std::vector<WindowRecord>& records,
                                             bool hide) {
  std::vector<std::size_t> gone;
  for (std::size_t at = 0; at < records.size(); ++at) {
    const WindowRecord& record = records[at];
    auto handle = ParseHandleText(record.handleText);
    if (!handle) continue;
    if (!IsListedWindow(windows, record)) {
      gone.push_back(at);
      continue;
    }
    if (hide) {
      windows.Hide(*handle);
      continue;
    }
    // Read before the window is shown: a minimized one comes back at its normal place, which the facts
    // give, and the move is taken after the show, both being queued to the window in turn.
    WindowFacts facts = windows.Facts(*handle);
    windows.Show(*handle);
    if (facts.exists && !facts.onMonitor) {
      ScreenRect place = PlaceInWorkArea(facts.rect, windows.NearestWorkArea(facts.rect));
      windows.Move(*handle, place, place.Width() == facts.rect.Width() && place.Height() == facts.rect.Height());
    }
  }
  return gone;
}

}  // namespace zarvik
