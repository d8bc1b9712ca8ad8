#include "forms/dpi_change.h"

#include <gtest/gtest.h>

#include <climits>

namespace zarvik {
namespace {

TEST(DpiChange, OnlyAMonitorsDpiIsTaken) {
  struct Case {
    int dpi;
    bool taken;
  } cases[] = {{0, false},  {1, false},   {47, false},   {48, true},     {96, true},  {144, true},
               {480, true}, {481, false}, {9600, false}, {65535, false}, {-96, false}};
  for (const Case& c : cases) EXPECT_EQ(IsMonitorDpi(c.dpi), c.taken) << c.dpi;
}

// A window of 600 x 400 at (100, 50) on a 1280 x 800 screen whose task bar takes the bottom 40 pixels,
// told of 144 DPI; it can be no smaller than 136 x 39 there.
TEST(DpiChange, TheSuggestedRectangleIsTakenOnlyWhenAWindowCanBeSoAndSeen) {
  const ScreenRect current{100, 50, 700, 450};
  const ScreenRect workArea{0, 0, 1280, 760};
  const ScreenRect kept{100, 50, 1000, 650};  // its place, the size scaled by 1.5
  struct Case {
    const char* what;
    ScreenRect suggested;
    std::optional<ScreenRect> workArea;
    ScreenRect taken;
  } cases[] = {
      {"the same size at the new DPI", {50, 25, 950, 625}, workArea, {50, 25, 950, 625}},
      {"partly off the screen", {-800, -500, 100, 100}, workArea, {-800, -500, 100, 100}},
      {"exactly the smallest", {10, 10, 146, 49}, workArea, {10, 10, 146, 49}},
      {"0 x 0", {0, 0, 0, 0}, workArea, kept},
      {"a pixel narrower than the smallest", {10, 10, 145, 500}, workArea, kept},
      {"a pixel lower than the smallest", {10, 10, 500, 48}, workArea, kept},
      {"upside down", {900, 600, 0, 0}, workArea, kept},
      {"on no monitor", {-32768, -32768, -31868, -32168}, std::nullopt, kept},
      {"on the task bar only", {0, 760, 900, 1360}, workArea, kept},
      {"just touching the work area's edge", {1280, 0, 2180, 600}, workArea, kept},
      {"spanning more than an int", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, std::nullopt, kept},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectAfterDpiChange(current, c.suggested, 96, 144, 136, 39, c.workArea), c.taken) << c.what;
  }
  EXPECT_EQ(RectAfterDpiChange({0, 0, 100, 20}, {0, 0, 0, 0}, 192, 96, 112, 27, workArea), (ScreenRect{0, 0, 112, 27}))
      << "scaled down to less than the smallest: the smallest";
}

}  // namespace
}  // namespace zarvik
