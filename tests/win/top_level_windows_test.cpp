#include "platform/top_level_windows_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "error_box_answerer.h"
#include "test_windows.h"
#include "platform/errors.h"
#include "platform/forms_win.h"
#include "winlist/window_state.h"

namespace zarvik {
namespace {

TEST(Win32TopLevelWindows, ReadsTitlesAndClassNamesAsBytesCutAt255) {
  Win32TopLevelWindows windows;
  const std::string longTitle = std::string(300, 'T');
  HWND plain = MakeWindow("TopLevelPlain", "plain \x80\xE9 title", false);
  HWND longOne = MakeWindow("TopLevelLongTitle", longTitle, false);
  EXPECT_EQ(windows.Title(HandleOf(plain)), "plain \x80\xE9 title");
  EXPECT_EQ(windows.ClassName(HandleOf(plain)), "TopLevelPlain");
  EXPECT_EQ(windows.Title(HandleOf(longOne)), longTitle.substr(0, 255));
  DestroyWindow(plain);
  DestroyWindow(longOne);
  EXPECT_EQ(windows.Title(HandleOf(plain)), "") << "a window that has gone";
  EXPECT_EQ(windows.ClassName(HandleOf(plain)), "");
}

TEST(Win32TopLevelWindows, AnErrorInTheVisitGoesToTheErrorBoxAndTheEnumerationGoesOn) {
  Application.Initialize();
  Win32TopLevelWindows windows;
  HWND first = MakeWindow("TopLevelVisited", "visited first", false);
  HWND second = MakeWindow("TopLevelVisited", "visited second", false);
  std::vector<WindowHandle> visited;
  ErrorBoxAnswerer answerer;
  bool thrown = false;
  windows.Enumerate([&](WindowHandle window) {
    visited.push_back(window);
    if (!thrown && (window == HandleOf(first) || window == HandleOf(second))) {
      thrown = true;
      throw Exception("the visit failed");
    }
  });
  answerer.Join();
  EXPECT_EQ(answerer.Text, L"the visit failed.");
  auto seen = [&](HWND window) { return std::count(visited.begin(), visited.end(), HandleOf(window)); };
  EXPECT_EQ(seen(first), 1);
  EXPECT_EQ(seen(second), 1) << "the enumeration went on after the error at the first of the two";
  EXPECT_GE(visited.size(), 3u) << "the program's own and the system's windows too";
  DestroyWindow(first);
  DestroyWindow(second);
}

// The facts of windows of this process in each state the system here can make, read as the State column
// reads them; the desktop window manager cannot tell whether a window is cloaked here.
TEST(Win32TopLevelWindows, ReadsTheFactsOfAWindowAsTheStateColumnNamesThem) {
  Win32TopLevelWindows windows;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "TopLevelFacts";
  RegisterClassA(&windowClass);
  auto make = [](DWORD style, DWORD exStyle, int x, int y, int width, int height) {
    return CreateWindowExA(exStyle, "TopLevelFacts", "facts", style, x, y, width, height, nullptr, nullptr, nullptr,
                           nullptr);
  };
  HWND minimized = make(WS_OVERLAPPEDWINDOW, 0, 100, 100, 200, 100);
  ShowWindow(minimized, SW_SHOWMINNOACTIVE);
  HWND transparent = make(WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 100, 100, 200, 100);
  SetLayeredWindowAttributes(transparent, 0, 0, LWA_ALPHA);
  HWND translucent = make(WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 100, 100, 200, 100);
  SetLayeredWindowAttributes(translucent, 0, 1, LWA_ALPHA);
  struct Case {
    const char* name;
    HWND window;
    std::string state;
  } cases[] = {
      {"shown", make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100), ""},
      {"hidden", make(WS_POPUP, 0, 100, 100, 200, 100), "hidden"},
      {"minimized", minimized, "minimized"},
      {"far away", make(WS_POPUP | WS_VISIBLE, 0, -20000, -20000, 200, 100), "off-screen"},
      {"hidden far away", make(WS_POPUP, 0, -20000, -20000, 200, 100), "hidden, off-screen"},
      {"just off the right edge", make(WS_POPUP | WS_VISIBLE, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), 10, 50, 50), "off-screen"},
      {"partly on the monitor", make(WS_POPUP | WS_VISIBLE, 0, -150, -50, 200, 100), ""},
      {"zero size", make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0), "zero size"},
      {"zero size far away", make(WS_POPUP | WS_VISIBLE, 0, -20000, 100, 0, 0), "off-screen, zero size"},
      {"layered, alpha 0", transparent, "transparent"},
      {"layered, alpha 1", translucent, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFacts facts = windows.Facts(HandleOf(c.window));
    EXPECT_TRUE(facts.exists);
    EXPECT_FALSE(facts.cloaked.value_or(false));
    EXPECT_EQ(StateText(facts), c.state);
    DestroyWindow(c.window);
    EXPECT_FALSE(windows.Facts(HandleOf(c.window)).exists) << "gone";
  }
}

TEST(Win32TopLevelWindows, ReadsTheProcessOfAWindowAsItsFileNameAndId) {
  Win32TopLevelWindows windows;
  HWND window = MakeWindow("TopLevelProcess", "whose", false);
  WindowProcess process = windows.ProcessOf(HandleOf(window));
  EXPECT_EQ(process.id, GetCurrentProcessId());
  EXPECT_EQ(process.imageName, "win_tests.exe");
  EXPECT_FALSE(windows.Facts(HandleOf(window)).elevated) << "this process's own level";
  DestroyWindow(window);
  EXPECT_EQ(ProcessText(windows.ProcessOf(HandleOf(window))), "(0)") << "a window that has gone";
}

TEST(Win32TopLevelWindows, MovesAWindowWithOrWithoutItsSizeAndGivesTheWorkAreaOfTheNearestMonitor) {
  Win32TopLevelWindows windows;
  HWND window = MakeWindow("TopLevelMove", "moved", false);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(windows.NearestWorkArea({-20000, -20000, -19000, -19000}),
            (ScreenRect{work.left, work.top, work.right, work.bottom}));
  windows.Move(HandleOf(window), {30, 40, 500, 500}, true);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ((ScreenRect{rect.left, rect.top, rect.right, rect.bottom}), (ScreenRect{30, 40, 50, 60})) << "size kept";
  windows.Move(HandleOf(window), {60, 70, 160, 120}, false);
  GetWindowRect(window, &rect);
  EXPECT_EQ((ScreenRect{rect.left, rect.top, rect.right, rect.bottom}), (ScreenRect{60, 70, 160, 120}));
  DestroyWindow(window);
}

}  // namespace
}  // namespace zarvik
