#include "winlist/window_state.h"

#include <algorithm>

namespace zarvik {

std::u16string StateText(const WindowFacts& facts) {
  if (!facts.exists) return u"gone";
  const std::pair<bool, const char16_t*> reasons[] = {
      {!facts.visible, facts.markedHidden ? u"hidden by Zarvik" : u"hidden"},
      {facts.minimized, u"minimized"},
      {!facts.onMonitor, u"off-screen"},
      {facts.rect.Width() <= 0 || facts.rect.Height() <= 0, u"zero size"},
      {facts.layeredAlpha == 0, u"transparent"},
      {facts.cloaked.value_or(false), u"cloaked"},
      {facts.hung, u"not responding"},
      {facts.elevated, u"elevated"},
  };
  std::u16string text;
  for (const auto& [holds, word] : reasons) {
    if (!holds) continue;
    if (!text.empty()) text += u", ";
    text += word;
  }
  return text;
}

bool MarkOutlived(const WindowFacts& facts) {
  return facts.exists && facts.markedHidden && facts.visible && !facts.hung;
}

std::u16string ReadStateText(TopLevelWindows& windows, WindowHandle window, WindowFacts facts) {
  if (MarkOutlived(facts)) {
    windows.Unmark(window);
    facts.markedHidden = false;
  }
  return StateText(facts);
}

std::string UnreachedElevatedText(int count) {
  const bool one = count == 1;
  return std::to_string(count) +
         (one ? " window did not take the change, since its program runs"
              : " windows did not take the change, since their programs run") +
         " as administrator. File > Run as Administrator starts Zarvik again so that it can reach " +
         (one ? "it." : "them.");
}

std::u16string ProcessText(const WindowProcess& process) {
  const std::string digits = std::to_string(process.id);
  std::u16string id = u"(" + std::u16string(digits.begin(), digits.end()) + u")";
  return process.imageName.empty() ? id : process.imageName + u" " + id;
}

ChangeState ChangeStateOf(const WindowFacts& facts, bool hide) {
  if (!facts.exists) return ChangeState::gone;
  const bool taken = hide ? !facts.visible : facts.visible && !facts.minimized && facts.onMonitor;
  return taken ? ChangeState::taken : ChangeState::waiting;
}

ScreenRect PlaceInWorkArea(const ScreenRect& place, const ScreenRect& workArea) {
  // One axis: the left (top) edge moved as little as it must, the length cut to the area's.
  auto fit = [](int start, int length, int areaStart, int areaEnd) {
    // The length is cut first, since clamp needs its upper bound no lower than areaStart. In an
    // area 0 to 1000, start 5000 with length 300 becomes 700 to 1000; with length 1200 it becomes
    // 0 to 1000.
    length = std::min(length, areaEnd - areaStart);
    start = std::clamp(start, areaStart, areaEnd - length);
    return std::pair{start, start + length};
  };
  // A negative width or height counts as zero.
  auto [left, right] = fit(place.left, std::max(place.Width(), 0), workArea.left, workArea.right);
  auto [top, bottom] = fit(place.top, std::max(place.Height(), 0), workArea.top, workArea.bottom);
  return {left, top, right, bottom};
}

}  // namespace zarvik
