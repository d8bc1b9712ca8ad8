// A row acts on its own window only: once that window has ended, its handle may name another program's
// new window, which Hide must not touch and whose Process and State the row must not show.
#include <gtest/gtest.h>

#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace zarvik::e2e {
namespace {

constexpr int kProcessColumn = 3;
constexpr int kStateColumn = 4;

std::string ProcessTextOf(DWORD processId) { return "zarvik_fixture.exe (" + std::to_string(processId) + ")"; }

// Closes a fixture's window as its program would end it.
void CloseWindowOf(HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(window); })) << "the window did not close";
}

// The ended window's row and a live one are selected and hidden: the live one is hidden (the command
// ran), the ended one's row reads "gone" and keeps its Process, and whatever window now has its handle
// stays as it was.
void HideBothAndExpectOnlyTheLiveOne(Zarvik& zarvik, RemoteListView& list, int endedRow, int liveRow, HWND live,
                                     const std::string& process) {
  std::vector<int> selected = {endedRow, liveRow};
  std::sort(selected.begin(), selected.end());
  list.Select(selected);
  ClickButton(zarvik.Button("&Hide"));
  EXPECT_TRUE(WaitUntil([&] { return !StateOf(live).visible; })) << "the live window was not hidden";
  std::string state;
  EXPECT_TRUE(WaitUntil([&] { return (state = list.ItemText(endedRow, kStateColumn)) == "gone"; }))
      << "the ended window's row reads \"" << state << "\"";
  EXPECT_TRUE(WaitUntil([&] { return list.ItemText(liveRow, kStateColumn) == "hidden"; }));
  EXPECT_EQ(list.ItemText(endedRow, kProcessColumn), process) << "the Process read before";
}

TEST(ListedWindow, ARowWhoseWindowEndedReadsGoneAndHideDoesNothingForIt) {
  Fixture fixture({.windows = {{"ends soon", "ZvListedEnds"}, {"stays", "ZvListedEnds"}}});
  HWND ending = fixture.Windows()[0], staying = fixture.Windows()[1];
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  const std::vector<ListRow> rows = list.Rows();
  const int endedRow = ListedRowOf(rows, ending), liveRow = ListedRowOf(rows, staying);
  const std::string process = ProcessTextOf(fixture.process().Id());
  ASSERT_EQ(list.ItemText(endedRow, kProcessColumn), process);
  ASSERT_EQ(list.ItemText(endedRow, kStateColumn), "");
  CloseWindowOf(ending);
  HideBothAndExpectOnlyTheLiveOne(zarvik, list, endedRow, liveRow, staying, process);
  EXPECT_EQ(Titles(list.Rows()), Titles(rows)) << "no Refresh";
  EXPECT_EQ(zarvik.Close(), 0u);
}

// The window ends and another program's new window takes its very handle (Wine gives a freed slot back;
// the fixture cycles the slot's generation until the handle comes round). Where a third program takes
// the slot meanwhile, the handle never comes round: that stand-in is made again, with a new window and
// listing, and the output says so; Zarvik has been asked nothing yet.
TEST(ListedWindow, ARowWhoseHandleAnotherProgramsWindowTookIsNotActedOn) {
  for (int attempt = 1;; ++attempt) {
    Fixture listed({.windows = {{"taken over", "ZvListedTaken"}, {"stays", "ZvListedTaken"}}});
    HWND victim = listed.Windows()[0], staying = listed.Windows()[1];
    Zarvik zarvik;
    RemoteListView list = zarvik.List();
    const std::vector<ListRow> rows = list.Rows();
    const int endedRow = ListedRowOf(rows, victim), liveRow = ListedRowOf(rows, staying);
    const std::string process = ProcessTextOf(listed.process().Id());
    ASSERT_EQ(list.ItemText(endedRow, kProcessColumn), process);

    Fixture taker({.windows = {{"the taker", "ZvListedTaker"}}, .takeHandle = victim});
    HWND taken = taker.Windows()[0];
    if (taken != victim && attempt < 3) {
      std::printf("zarvik-e2e: made again: the handle %p went to a third program, not to the new window\n",
                  static_cast<void*>(victim));
      continue;
    }
    ASSERT_EQ(taken, victim) << "the window system did not give the handle back to the new window";
    ASSERT_TRUE(StateOf(taken).visible);
    ASSERT_NE(taker.process().Id(), listed.process().Id());
    HideBothAndExpectOnlyTheLiveOne(zarvik, list, endedRow, liveRow, staying, process);
    Sleep(300);
    EXPECT_TRUE(StateOf(taken).visible) << "the other program's window was hidden";
    EXPECT_EQ(list.ItemText(endedRow, 0), "taken over") << "the row keeps its texts";
    EXPECT_EQ(zarvik.Close(), 0u);
    return;
  }
}

}  // namespace
}  // namespace zarvik::e2e
