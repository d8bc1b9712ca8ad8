// The Process and State columns, Show bringing back a window that lies on no monitor, and the State read
// again after Hide and Show, from the user's side.
#include <gtest/gtest.h>

#include "driver.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;
constexpr int kProcessColumn = 3;
constexpr int kStateColumn = 4;

// The State text of the window's row, as a reader in another process gets it.
std::string StateOfRow(const RemoteListView& list, HWND window) {
  return list.ItemText(ListedRowOf(list.Rows(), window), kStateColumn);
}

// Waits until the window's thread has taken no message for long enough that the system calls it hung.
void WaitUntilHung(HWND window) {
  ASSERT_TRUE(WaitUntil([&] { return IsHungAppWindow(window) != FALSE; }, milliseconds(15000)))
      << "the fixture's window was never reported hung";
}

std::string ProcessTextOf(DWORD processId) { return "zarvik_fixture.exe (" + std::to_string(processId) + ")"; }

TEST(WindowStateColumns, ReadFromOutsideNameWhyEachWindowCannotBeSeenAndWhoseItIs) {
  struct Case {
    FixtureWindow window;
    std::string state;
  } cases[] = {
      {{"state plain", "StateKinds"}, ""},
      {{"state hidden", "StateKinds", Mode::hidden}, "hidden"},
      {{"state minimized", "StateKinds", Mode::minimized}, "minimized"},
      {{"state far away", "StateKinds", Mode::offscreen}, "off-screen"},
      {{"state hidden far away", "StateKinds", Mode::hiddenOffscreen}, "hidden, off-screen"},
      {{"state zero size", "StateKinds", Mode::zeroSize}, "zero size"},
      {{"state transparent", "StateKinds", Mode::transparent}, "transparent"},
      {{"state hung", "StateKinds", Mode::hung}, "not responding"},
  };
  std::vector<FixtureWindow> windows;
  for (const Case& c : cases) windows.push_back(c.window);
  Fixture fixture({.windows = windows});
  WaitUntilHung(fixture.Windows().back());
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  const std::vector<ListRow> rows = list.Rows();
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    SCOPED_TRACE(cases[index].window.title);
    int row = ListedRowOf(rows, fixture.Windows()[index]);
    EXPECT_EQ(list.ItemText(row, kStateColumn), cases[index].state);
    EXPECT_EQ(list.ItemText(row, kProcessColumn), ProcessTextOf(fixture.process().Id()));
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Off-screen windows, hidden or shown, come back with their title bars in the work area and without the
// activation; a hidden window on the monitor comes back exactly where it was. Their State then reads empty
// without a Refresh.
TEST(WindowStateShow, BringsWindowsOnNoMonitorIntoTheWorkAreaAndLeavesTheOthersWhereTheyAre) {
  Fixture fixture({.windows = {{"show hidden far away", "StateShow", Mode::hiddenOffscreen},
                               {"show shown far away", "StateShow", Mode::offscreen},
                               {"show hidden here", "StateShow", Mode::hidden}}});
  const std::vector<HWND>& windows = fixture.Windows();
  const RECT hiddenHere = StateOf(windows[2]).rect;
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  std::vector<ListRow> rows = list.Rows();
  std::vector<int> selected;
  for (HWND window : windows) selected.push_back(ListedRowOf(rows, window));
  std::sort(selected.begin(), selected.end());
  list.Select(selected);
  BringToForeground(zarvik.MainWindow());

  ClickButton(zarvik.Button("&Show"));
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (HWND window : {windows[0], windows[1]}) {
    SCOPED_TRACE(WindowTextBytes(window));
    RECT rect{};
    EXPECT_TRUE(WaitUntil([&] {
      WindowState state = StateOf(window);
      rect = state.rect;
      return state.visible && rect.left >= work.left && rect.right <= work.right && rect.top >= work.top &&
             rect.top + GetSystemMetrics(SM_CYCAPTION) <= work.bottom;
    })) << "at "
        << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    EXPECT_EQ(rect.right - rect.left, 200) << "the size is kept";
    EXPECT_EQ(rect.bottom - rect.top, 100);
    EXPECT_NE(GetForegroundWindow(), window) << "not activated";
  }
  EXPECT_TRUE(WaitUntil([&] { return StateOf(windows[2]).visible; }));
  Sleep(200);
  RECT shownHere = StateOf(windows[2]).rect;
  EXPECT_TRUE(EqualRect(&shownHere, &hiddenHere)) << "moved to " << shownHere.left << "," << shownHere.top;
  EXPECT_EQ(GetForegroundWindow(), zarvik.MainWindow()) << InputStateText(zarvik.MainWindow());
  for (HWND window : windows) {
    std::string state;
    EXPECT_TRUE(WaitUntil([&] { return (state = StateOfRow(list, window)).empty(); }, milliseconds(3000)))
        << WindowTextBytes(window) << " still reads " << state;
  }
  EXPECT_EQ(Titles(list.Rows()), Titles(rows)) << "no Refresh";
  EXPECT_EQ(zarvik.Close(), 0u);
}

// The answering window's row reads hidden by Zarvik once the window has taken the Hide; the hung one never takes it
// and reads as it is after the second it is given.
TEST(WindowStateHide, TheRowsReadTheirStateAgainAndAHungWindowStaysNotResponding) {
  Fixture fixture({.windows = {{"hide answering", "StateHide"}, {"hide hung", "StateHide", Mode::hung}}});
  HWND answering = fixture.Windows()[0], hung = fixture.Windows()[1];
  WaitUntilHung(hung);
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  std::vector<ListRow> rows = list.Rows();
  ASSERT_EQ(StateOfRow(list, answering), "");
  ASSERT_EQ(StateOfRow(list, hung), "not responding");
  std::vector<int> selected = {ListedRowOf(rows, answering), ListedRowOf(rows, hung)};
  std::sort(selected.begin(), selected.end());
  list.Select(selected);

  auto clicked = std::chrono::steady_clock::now();
  ClickButton(zarvik.Button("&Hide"));
  std::string state;
  EXPECT_TRUE(
      WaitUntil([&] { return (state = StateOfRow(list, answering)) == "hidden by Zarvik"; }, milliseconds(3000)))
      << "reads " << state;
  auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - clicked);
  std::printf("the hidden window's row read hidden %lld ms after the click\n", static_cast<long long>(took.count()));
  Sleep(1500);  // past the second the hung window is given
  EXPECT_EQ(StateOfRow(list, hung), "not responding");
  EXPECT_TRUE(StateOf(hung).visible);
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(zarvik.MainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0)
      << "the main window answers";
  EXPECT_EQ(list.Selected(), selected) << "the rows stay selected";
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Both columns sort as the others do; Item Reset keeps their states, Refresh clears them. A window hidden
// by Zarvik sorts right after the ones hidden otherwise.
TEST(WindowStateSorting, ProcessAndStateSortLikeTheOtherColumnsWithStatesOfTheirOwn) {
  Fixture first({.windows = {{"sort shown", "StateSort"},
                             {"sort hidden far away", "StateSort", Mode::hiddenOffscreen},
                             {"sort hidden", "StateSort", Mode::hidden},
                             {"sort far away", "StateSort", Mode::offscreen},
                             {"sort hidden by Zarvik", "StateSort"}}});
  Fixture second({.windows = {{"sort other process", "StateSort", Mode::hidden}}});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  HWND marked = first.Windows().back();
  list.Select({ListedRowOf(list.Rows(), marked)});
  ClickButton(zarvik.Button("&Hide"));
  ASSERT_TRUE(WaitUntil([&] { return StateOfRow(list, marked) == "hidden by Zarvik"; }, milliseconds(3000)));
  // Hiding may move the window in the enumeration's order: the order compared with is a listing's after it.
  ClickButton(zarvik.Button("&Refresh"));
  auto collated = [](const std::vector<std::string>& texts, bool ascending) {
    return std::is_sorted(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
      int order = lstrcmpA(a.c_str(), b.c_str());
      return ascending ? order < 0 : order > 0;
    });
  };
  // Clicks the header and waits until the column reads sorted that way; the rows' order before, when
  // already sorted so, cannot tell, so the click is awaited through the column itself.
  auto sortedBy = [&](int column, bool ascending) {
    list.ClickHeader(column);
    return WaitUntil([&] { return collated(list.Column(column), ascending); }, milliseconds(3000));
  };
  const std::vector<std::string> enumerated = list.Column(2);
  for (int column : {kProcessColumn, kStateColumn}) {
    SCOPED_TRACE(column);
    EXPECT_TRUE(sortedBy(column, true)) << "first click ascending";
    ChooseMenuItem(zarvik.MainWindow(), 'E', 'R');
    ASSERT_TRUE(WaitUntil([&] { return list.Column(2) == enumerated; })) << "Item Reset lists in enumeration order";
    EXPECT_TRUE(sortedBy(column, false)) << "after Item Reset the state goes on from ascending";
    EXPECT_TRUE(sortedBy(column, true)) << "then ascending again";
    ClickButton(zarvik.Button("&Refresh"));
    ASSERT_TRUE(WaitUntil([&] { return list.Column(2) == enumerated; })) << "Refresh lists in enumeration order";
    EXPECT_TRUE(sortedBy(column, true)) << "after Refresh the first click is ascending again";
  }
  // The State sort put the fixture's rows in the collation's order of their texts.
  std::vector<std::string> states;
  for (const ListRow& row : list.Rows()) {
    for (HWND window : first.Windows()) {
      if (HandleTextOf(window) == row.handleText)
        states.push_back(list.ItemText(ListedRowOf(list.Rows(), window), kStateColumn));
    }
  }
  EXPECT_EQ(states, (std::vector<std::string>{"", "hidden", "hidden by Zarvik", "hidden, off-screen", "off-screen"}));
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
