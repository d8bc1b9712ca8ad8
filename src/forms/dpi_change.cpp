#include "forms/dpi_change.h"

#include <algorithm>
#include <cstdint>

namespace zarvik {
namespace {

// The rectangle's sides in 64 bits: a hostile one may span more than an int holds.
std::int64_t WidthOf(const ScreenRect& rect) { return std::int64_t{rect.right} - rect.left; }
std::int64_t HeightOf(const ScreenRect& rect) { return std::int64_t{rect.bottom} - rect.top; }

bool Meets(const ScreenRect& first, const ScreenRect& second) {
  return first.left < second.right && second.left < first.right && first.top < second.bottom &&
         second.top < first.bottom;
}

// A length scaled as the system scales (MulDiv: rounded half away from zero), within [least, most].
int Scaled(std::int64_t length, int to, int from, int least) {
  const std::int64_t scaled = (length * to + from / 2) / from;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, least, 1 << 16));
}

}  // namespace

bool IsMonitorDpi(int dpi) { return dpi >= kLowestDpi && dpi <= kHighestDpi; }

ScreenRect RectAfterDpiChange(const ScreenRect& current, const ScreenRect& suggested, int oldDpi, int newDpi,
                              int minWidth, int minHeight, const std::optional<ScreenRect>& workArea) {
  if (WidthOf(suggested) >= minWidth && HeightOf(suggested) >= minHeight && workArea && Meets(suggested, *workArea))
    return suggested;
  const int width = Scaled(std::max<std::int64_t>(WidthOf(current), 0), newDpi, oldDpi, minWidth);
  const int height = Scaled(std::max<std::int64_t>(HeightOf(current), 0), newDpi, oldDpi, minHeight);
  return {current.left, current.top, current.left + width, current.top + height};
}

}  // namespace zarvik
