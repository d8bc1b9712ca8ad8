// The mark that Hide leaves on a window, read in this run and in later ones, and File > Run as
// Administrator, from the user's side.
#include <gtest/gtest.h>

#include "driver.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;
constexpr int kStateColumn = 4;
// Where the README says the mark lives: a property of the window under this name.
constexpr wchar_t kMark[] = L"Zarvik.HiddenByZarvik";

bool Marked(HWND window) { return GetPropW(window, kMark) != nullptr; }

// The State text of the window's row, as a reader in another process gets it.
std::string StateOfRow(const RemoteListView& list, HWND window) {
  return list.ItemText(ListedRowOf(list.Rows(), window), kStateColumn);
}

// Waits until the window's row reads the State; false, with what it read last, when it never does.
::testing::AssertionResult RowReads(const RemoteListView& list, HWND window, const std::string& state) {
  std::string read;
  if (WaitUntil([&] { return (read = StateOfRow(list, window)) == state; }, milliseconds(3000)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << WindowTextBytes(window) << " reads \"" << read << "\", not \"" << state
                                       << "\"";
}

// Selects the window's row alone and presses the button ("&Hide", "&Show").
void Press(Zarvik& zarvik, HWND window, const char* button) {
  RemoteListView list = zarvik.List();
  list.Select({ListedRowOf(list.Rows(), window)});
  ClickButton(zarvik.Button(button));
}

void Refresh(Zarvik& zarvik) { ClickButton(zarvik.Button("&Refresh")); }

// The mark lives on the window: a later run of Zarvik reads it, Show in that run removes it, and a window
// hidden by its own program never bears it.
TEST(HiddenByZarvik, TheMarkOutlivesTheRunThatHidTheWindowAndShowRemovesIt) {
  Fixture fixture(
      {.windows = {{"marked across runs", "MarkRuns"}, {"hidden by its program", "MarkRuns", Mode::hidden}}});
  HWND hidden = fixture.Windows()[0], ownHidden = fixture.Windows()[1];
  {
    Zarvik first;
    RemoteListView list = first.List();
    EXPECT_EQ(StateOfRow(list, hidden), "");
    Press(first, hidden, "&Hide");
    EXPECT_TRUE(RowReads(list, hidden, "hidden by Zarvik"));
    EXPECT_TRUE(Marked(hidden));
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(StateOfRow(list, ownHidden), "hidden");
    EXPECT_EQ(first.Close(), 0u);
  }
  EXPECT_TRUE(Marked(hidden)) << "the mark stays when Zarvik ends";
  EXPECT_FALSE(Marked(ownHidden));
  {
    Zarvik second;
    RemoteListView list = second.List();
    EXPECT_EQ(StateOfRow(list, hidden), "hidden by Zarvik") << "read by a later run";
    EXPECT_EQ(StateOfRow(list, ownHidden), "hidden");
    Press(second, hidden, "&Show");
    EXPECT_TRUE(RowReads(list, hidden, ""));
    EXPECT_FALSE(Marked(hidden)) << "Show removes the mark";
    Fixture::ShowsItself(hidden, SW_HIDE);
    Refresh(second);
    EXPECT_TRUE(RowReads(list, hidden, "hidden")) << "hidden by its program after Zarvik showed it";
    EXPECT_EQ(second.Close(), 0u);
  }
}

// A window that Zarvik hid and its own program showed again loses the mark once Zarvik reads it shown, so
// that it reads "hidden" when its program hides it later; a window that Zarvik has not read shown since it
// hid it keeps it.
TEST(HiddenByZarvik, AMarkedWindowItsProgramShowedReadsHiddenWhenItsProgramHidesItAgain) {
  Fixture fixture({.windows = {{"marked, then its own", "MarkOwn"}, {"marked, unread", "MarkOwn"}}});
  HWND window = fixture.Windows()[0], unread = fixture.Windows()[1];
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  std::vector<ListRow> rows = list.Rows();
  std::vector<int> both = {ListedRowOf(rows, window), ListedRowOf(rows, unread)};
  std::sort(both.begin(), both.end());
  list.Select(both);
  ClickButton(zarvik.Button("&Hide"));
  EXPECT_TRUE(RowReads(list, window, "hidden by Zarvik"));
  EXPECT_TRUE(RowReads(list, unread, "hidden by Zarvik"));

  Fixture::ShowsItself(window, SW_SHOWNA);
  Refresh(zarvik);
  EXPECT_TRUE(RowReads(list, window, "")) << "shown by its program";
  EXPECT_FALSE(Marked(window)) << "read shown, the mark went";
  EXPECT_TRUE(Marked(unread));
  Fixture::ShowsItself(window, SW_HIDE);
  Refresh(zarvik);
  EXPECT_TRUE(RowReads(list, window, "hidden"));
  EXPECT_TRUE(RowReads(list, unread, "hidden by Zarvik"));
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Started without elevation, with arguments of blanks and quotes as they stood on its command line: the
// new run gets them exactly so, in the same folder, lists what they say, and the old run ends.
TEST(RunAsAdministrator, StartsZarvikAgainWithTheSameArgumentsAndEndsThisRun) {
  Fixture fixture({.windows = {{"relaunch named", "Relaunch"}, {"relaunch not named", "Relaunch"}}});
  const std::string folder = ScratchFolder("run-as-administrator");
  WriteBytes(folder + "\\my items.itm", "Relaunch,relaunch named\r\n");
  // A path relative to the folder the run started in, two blanks, and a quote inside a word, which
  // arguments joined again would not keep.
  const std::string raw = "\"my items.itm\"  other\" word\"";
  Zarvik old = Zarvik::Started(
      {.exePath = PathBesideTests("zarvik.exe"), .workingFolder = folder, .rawArguments = raw, .limitedToken = true});
  EXPECT_EQ(Titles(old.List().Rows()), std::vector<std::string>{"relaunch named"});
  const DWORD oldId = old.process().Id();

  ChooseMenuItem(old.MainWindow(), 'F', 'A');
  EXPECT_EQ(old.process().WaitForExit(), std::optional<DWORD>(0)) << "this run ends";
  HWND main = WaitForWindow(
      [&]() -> HWND {
        // The application's own window bears the same caption but has no size.
        for (HWND window : TopLevelWindows()) {
          WindowState state = StateOf(window);
          if (WindowProcessId(window) != oldId && state.visible && state.rect.right > state.rect.left &&
              WindowTextUtf8(window) == kMainCaption)
            return window;
        }
        return nullptr;
      },
      "the new run's main window");
  std::unique_ptr<Process> relaunched = Process::Existing(WindowProcessId(main));
  const std::string commandLine = Utf8(CommandLineOf(relaunched->Handle()));
  EXPECT_TRUE(commandLine.size() > raw.size() && commandLine.ends_with(" " + raw)) << commandLine;
  EXPECT_TRUE(commandLine.starts_with("\"") && commandLine.find("zarvik.exe\" ") != std::string::npos) << commandLine;
  RemoteListView list(FindChild(main, "SysListView32"), relaunched->Handle());
  std::vector<std::string> titles;
  EXPECT_TRUE(WaitUntil([&] { return (titles = Titles(list.Rows())) == std::vector<std::string>{"relaunch named"}; }))
      << "the new run lists what the item file in its folder names, not " << testing::PrintToString(titles);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(relaunched->WaitForExit(), std::optional<DWORD>(0));
}

// Under Wine a program started as usual has an administrator's full token: Zarvik runs elevated, and its
// item is disabled, so that its key starts nothing and this run goes on.
TEST(RunAsAdministrator, IsDisabledWhenZarvikRunsElevated) {
  Zarvik zarvik;
  const DWORD id = zarvik.process().Id();
  auto others = [&] {
    int count = 0;
    for (HWND window : TopLevelWindows()) {
      count += WindowProcessId(window) != id && WindowTextUtf8(window) == kMainCaption;
    }
    return count;
  };
  OpenMenu(zarvik.MainWindow(), 'F');
  PressKey('A');
  Sleep(1500);
  EXPECT_EQ(others(), 0) << "no new run";
  EXPECT_TRUE(zarvik.process().Running());
  PressKey(VK_ESCAPE);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
