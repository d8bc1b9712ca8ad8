#pragma once
// What a window takes when it is told of another DPI (WM_DPICHANGED). The message can come from any
// program, so neither its DPI nor its rectangle is taken on trust.
#include <optional>

#include "platform/top_level_windows.h"

namespace zarvik {

// The DPIs a monitor can have: 96 at 50 % up to 500 %. Any other is no monitor's, and the message is
// ignored.
inline constexpr int kLowestDpi = 48;
inline constexpr int kHighestDpi = 480;
bool IsMonitorDpi(int dpi);

// The window's rectangle at the new DPI. The suggested one is taken when it is at least the window's
// smallest size and meets the work area of the monitor it lies on (none when it lies on none);
// otherwise the window keeps its top left corner and takes its size scaled from the old DPI to the new
// one (and at least the smallest).
ScreenRect RectAfterDpiChange(const ScreenRect& current, const ScreenRect& suggested, int oldDpi, int newDpi,
                              int minWidth, int minHeight, const std::optional<ScreenRect>& workArea);

}  // namespace zarvik
