// The driver and the fixture programs checked against each other, so that a failing end-to-end test
// points at the program and not at its tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "driver.h"

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;

// Titles that a command line cannot carry plainly, and ones the program must keep to the byte.
const std::vector<FixtureWindow> kAwkwardWindows = {
    {"plain title", "DriverPlain"},
    {"line\r\nbreaks\rand\nlone ends", "DriverBreaks"},
    {"quote \" and \"\" pairs", "DriverQuotes"},
    {"percent %PATH% and caret ^ & ampersand", "DriverShellChars"},
    {"end of file \x1A byte", "DriverControl"},
    {"back\\slash \\\" before a quote, trailing \\", "DriverBackslash"},
    {"high bytes \x80\xA9\xFF", "DriverHighBytes"},
    {"  blanks around  ", "Driver Class With Blanks"},
    {std::string(300, 'L'), "DriverLong"},
};

// The Japanese pass runs the text tests under LC_ALL=ja_JP.UTF-8; they prove something only if Wine
// then gives the programs the Japanese code pages.
TEST(SystemCodePages, FollowTheLocaleThePassRunsUnder) {
  const char* locale = std::getenv("LC_ALL");
  bool japanese = locale && std::string(locale).rfind("ja_JP", 0) == 0;
  EXPECT_EQ(GetACP(), japanese ? 932u : 1252u) << (locale ? locale : "no LC_ALL");
  EXPECT_EQ(GetOEMCP(), japanese ? 932u : 437u);
  EXPECT_EQ(JapaneseSystem(), japanese);
}

TEST(Fixture, WindowsBearExactlyTheGivenTitlesAndClasses) {
  Fixture fixture({.windows = kAwkwardWindows});
  ASSERT_EQ(fixture.Windows().size(), kAwkwardWindows.size());
  for (std::size_t i = 0; i < kAwkwardWindows.size(); ++i) {
    SCOPED_TRACE(kAwkwardWindows[i].className);
    HWND window = fixture.Windows()[i];
    EXPECT_EQ(WindowProcessId(window), fixture.process().Id());
    EXPECT_EQ(HexBytes(WindowTextBytes(window)), HexBytes(kAwkwardWindows[i].title));
    EXPECT_EQ(ClassNameBytes(window), kAwkwardWindows[i].className);
  }
}

TEST(Fixture, WindowsTakeTheGivenShowStates) {
  Fixture fixture({.windows = {{"shown", "DriverModes"},
                               {"hidden", "DriverModes", Mode::hidden},
                               {"maximized", "DriverModes", Mode::maximized},
                               {"hung", "DriverModes", Mode::hung}}});
  const std::vector<HWND>& windows = fixture.Windows();
  EXPECT_TRUE(StateOf(windows[0]).visible);
  EXPECT_FALSE(StateOf(windows[1]).visible);
  EXPECT_TRUE(StateOf(windows[1]).exists);
  EXPECT_TRUE(StateOf(windows[2]).maximized);
  EXPECT_TRUE(StateOf(windows[3]).visible);
  DWORD_PTR answer = 0;
  EXPECT_EQ(SendMessageTimeoutW(windows[0], WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 1)
      << "a pumping window answers";
  EXPECT_EQ(SendMessageTimeoutW(windows[3], WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &answer), 0)
      << "the hung window never answers";
}

TEST(Fixture, EndsWithExitCodeZeroOnceEveryWindowIsClosed) {
  Fixture fixture({.windows = {{"first", "DriverClose"}, {"second", "DriverClose", Mode::hidden}}});
  PostMessageW(fixture.Windows()[0], WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(fixture.Windows()[0]); }));
  EXPECT_TRUE(fixture.process().Running()) << "one window is still open";
  PostMessageW(fixture.Windows()[1], WM_CLOSE, 0, 0);
  EXPECT_EQ(fixture.process().WaitForExit(), std::optional<DWORD>(0));
}

// Wine takes the code pages from the Unix locale: under the Japanese one the fixture's ANSI bytes are
// code page 932, whatever locale the test runs in.
TEST(Process, StartsUnderTheGivenLocaleAndGivesTheExitCode) {
  Fixture fixture({.windows = {{"\x96\xB3\x91\xE8", "DriverJapanese"}}, .locale = "ja_JP.UTF-8"});
  EXPECT_EQ(WindowTextUtf8(fixture.Windows()[0]), "\u7121\u984C");  // 無題
  EXPECT_EQ(fixture.Stop(), std::optional<DWORD>(0));

  // A process that ends before it can be looked for.
  Process cmd({.exePath = "C:\\windows\\system32\\cmd.exe", .arguments = {"/c", "exit 3"}, .locale = "ja_JP.UTF-8"});
  EXPECT_EQ(cmd.WaitForExit(), std::optional<DWORD>(3));
  EXPECT_FALSE(cmd.Running());
}

TEST(Fixture, CountedWindowsAreVariedAndSomeHidden) {
  Fixture fixture({.windows = {{"given", "DriverGiven"}}, .count = 40});
  const std::vector<HWND>& windows = fixture.Windows();
  ASSERT_EQ(windows.size(), 41u);
  EXPECT_EQ(WindowTextBytes(windows[0]), "given");
  std::set<std::string> titles, classes;
  int hidden = 0;
  for (std::size_t i = 1; i < windows.size(); ++i) {
    titles.insert(WindowTextBytes(windows[i]));
    classes.insert(ClassNameBytes(windows[i]));
    hidden += StateOf(windows[i]).visible ? 0 : 1;
  }
  EXPECT_EQ(titles.size(), 40u) << "titles differ";
  EXPECT_GT(classes.size(), 2u);
  EXPECT_EQ(hidden, 10);
}

TEST(Fixture, ChurnKeepsChangingTheWindowsUntilStopped) {
  Fixture fixture({.churn = true});
  std::vector<HWND> first = fixture.Windows();
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(WaitUntil([&] { return std::none_of(first.begin(), first.end(), IsWindow); }))
      << "churn replaces every window in turn";
  EXPECT_TRUE(fixture.process().Running());
  EXPECT_EQ(fixture.Stop(), std::optional<DWORD>(0)) << "ends by itself when told";
}

// Arguments that the C run-time's parser splits or unescapes unless they are quoted just right.
TEST(QuoteArgument, ArgumentsArriveUnchanged) {
  const std::vector<std::string> arguments = {"plain",
                                              "",
                                              "two words",
                                              "tab\there",
                                              "quote\"inside",
                                              "\"",
                                              "\"\"",
                                              "back\\slash",
                                              "trailing\\",
                                              "trailing blank \\",
                                              "back\\\"quote",
                                              "\\\\\"",
                                              "percent %x%",
                                              "high \xE9\xFF",
                                              "C:\\Program Files\\x y.itm"};
  std::string folder = ScratchFolder("quote-argument");
  std::string log = folder + "\\drusk.log";
  Process drusk({PathBesideTests("drusk.exe"), arguments, {{"DRUSK_LOG", log}}});
  ASSERT_EQ(drusk.WaitForExit(), std::optional<DWORD>(0));
  std::vector<std::vector<std::string>> calls = ReadDruskLog(log);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i)
    EXPECT_EQ(HexBytes(calls[0][i]), HexBytes(arguments[i])) << "argument " << i << ": " << QuoteArgument(arguments[i]);
}

TEST(Screenshot, HoldsTheWindowsPixelsAndSavesThemAsABitmap) {
  Fixture fixture({.windows = {{"screenshot", "DriverScreenshot"}}});
  HWND window = fixture.Windows()[0];
  RECT client;
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // Near the client area's bottom left corner: a reader that mixes up the row order sees the title bar.
  POINT inside{client.left + 2, client.bottom - 3};
  // The fixture paints on its own time; the erased client area shows the window colour once it has.
  std::optional<Screenshot> shot;
  ASSERT_TRUE(WaitUntil([&] {
    shot.emplace(window);
    return shot->Pixel(inside) == GetSysColor(COLOR_WINDOW);
  }));
  EXPECT_NE(shot->Pixel({client.left + 2, shot->Rect().top + 3}), GetSysColor(COLOR_WINDOW)) << "the frame";

  std::string path = ScratchFolder("screenshot") + "\\window.bmp";
  shot->SaveBmp(path);
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), {});
  int width = shot->Rect().right - shot->Rect().left, height = shot->Rect().bottom - shot->Rect().top;
  ASSERT_EQ(bytes.size(), 54u + static_cast<std::size_t>((width * 3 + 3) & ~3) * height);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
}

// A key pressed and never released, as by a test that ended between the two.
TEST(Keyboard, HeldModifiersAreReleased) {
  for (WORD key : {VK_MENU, VK_CONTROL, VK_SHIFT}) {
    SCOPED_TRACE(key);
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    ASSERT_EQ(SendInput(1, &down, sizeof down), 1u);
    ASSERT_TRUE(WaitUntil([&] { return GetAsyncKeyState(key) < 0; }));
    ReleaseHeldKeys();
    EXPECT_TRUE(WaitUntil([&] { return GetAsyncKeyState(key) >= 0; }));
  }
}

}  // namespace
}  // namespace zarvik::e2e
