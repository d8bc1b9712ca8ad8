#include "winlist/window_state.h"

#include <algorithm>

namespace zarvik {

std::string StateText(const WindowFacts& facts) {
  if (!facts.exists) return {};
  const std::pair<bool, const char*> reasons[] = {
      {!facts.visible, "hidden"},
      {facts.minimized, "minimized"},
      {!facts.onMonitor, "off-screen"},
      {facts.rect.Width() <= 0 || facts.rect.Height() <= 0, "zero size"},
      {facts.layeredAlpha == 0, "transparent"},
      {facts.cloaked.value_or(false), "cloaked"},
      {facts.hung, "not responding"},
      {facts.elevated, "elevated"},
  };
  std::string text;
  for (const auto& [holds, word] : reasons) {
    if (!holds) continue;
    if (!text.empty()) text += ", ";
    text += word;
  }
  return text;
}

std::string ProcessText(const WindowProcess& process) {
  std::string id = "(" + std::to_string(process.id) + ")";
  return process.imageName.empty() ? id : process.imageName + " " + id;
}

ScreenRect PlaceInWorkArea(const ScreenRect& place, const ScreenRect& workArea) {
  // One axis: the left (top) edge moved as little as it must, the length cut to the area's.
  auto fit = [](int start, int length, int areaStart, int areaEnd) {
    length = std::min(length, areaEnd - areaStart);
    start = std::clamp(start, areaStart, areaEnd - length);
    return std::pair{start, start + length};
  };
  auto [left, right] = fit(place.left, std::max(place.Width(), 0), workArea.left, workArea.right);
  auto [top, bottom] = fit(place.top, std::max(place.Height(), 0), workArea.top, workArea.bottom);
  return {left, top, right, bottom};
}

}  // namespace zarvik
