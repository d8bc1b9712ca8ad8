#include "platform/top_level_windows_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "error_box_answerer.h"
#include "test_windows.h"
#include "platform/errors.h"
#include "platform/forms_win.h"

namespace zarvik {
namespace {

TEST(Win32TopLevelWindows, ReadsTitlesAndClassNamesAsBytesCutAt255) {
  Win32TopLevelWindows windows;
  const std::string longTitle = std::string(300, 'T');
  OwnedWindow plain = MakeWindow("TopLevelPlain", "plain \x80\xE9 title", false);
  OwnedWindow longOne = MakeWindow("TopLevelLongTitle", longTitle, false);
  EXPECT_EQ(windows.Title(HandleOf(plain.get())), "plain \x80\xE9 title");
  EXPECT_EQ(windows.ClassName(HandleOf(plain.get())), "TopLevelPlain");
  EXPECT_EQ(windows.Title(HandleOf(longOne.get())), longTitle.substr(0, 255));
  const WindowHandle gone = HandleOf(plain.get());
  plain.reset();
  EXPECT_EQ(windows.Title(gone), "") << "a window that has gone";
  EXPECT_EQ(windows.ClassName(gone), "");
}

TEST(Win32TopLevelWindows, AnErrorInTheVisitGoesToTheErrorBoxAndTheEnumerationGoesOn) {
  Application.Initialize();
  Win32TopLevelWindows windows;
  OwnedWindow first = MakeWindow("TopLevelVisited", "visited first", false);
  OwnedWindow second = MakeWindow("TopLevelVisited", "visited second", false);
  std::vector<WindowHandle> visited;
  ErrorBoxAnswerer answerer;
  bool thrown = false;
  windows.Enumerate([&](WindowHandle window) {
    visited.push_back(window);
    if (!thrown && (window == HandleOf(first.get()) || window == HandleOf(second.get()))) {
      thrown = true;
      throw Exception("the visit failed");
    }
  });
  answerer.Join();
  EXPECT_EQ(answerer.Text, L"the visit failed.");
  auto seen = [&](const OwnedWindow& window) { return std::count(visited.begin(), visited.end(), HandleOf(window.get())); };
  EXPECT_EQ(seen(first), 1);
  EXPECT_EQ(seen(second), 1) << "the enumeration went on after the error at the first of the two";
  EXPECT_GE(visited.size(), 3u) << "the program's own and the system's windows too";
}

}  // namespace
}  // namespace zarvik
