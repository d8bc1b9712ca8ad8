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

// A fixture of two windows of the class, the first to end, and Zarvik listing them.
struct TwoListedWindows {
  explicit TwoListedWindows(const std::string& className)
      : fixture({.windows = {{"ends soon", className}, {"stays", className}}}),
        ending(fixture.Windows()[0]),
        staying(fixture.Windows()[1]),
        list(zarvik.List()),
        rows(list.Rows()),
        endedRow(ListedRowOf(rows, ending)),
        liveRow(ListedRowOf(rows, staying)),
        process(ProcessTextOf(fixture.process().Id())) {}

  // Both rows are selected and hidden: the live window is hidden (the command ran), the ended one's row
  // reads "gone" and keeps its Process, and whatever window now has its handle stays as it was.
  void HideBothAndExpectOnlyTheLiveOne() {
    std::vector<int> selected = {endedRow, liveRow};
    std::sort(selected.begin(), selected.end());
    list.Select(selected);
    ClickButton(zarvik.Button("&Hide"));
    EXPECT_TRUE(WaitUntil([&] { return !StateOf(staying).visible; })) << "the live window was not hidden";
    std::string state;
    EXPECT_TRUE(WaitUntil([&] { return (state = list.ItemText(endedRow, kStateColumn)) == "gone"; }))
        << "the ended window's row reads \"" << state << "\"";
    EXPECT_TRUE(WaitUntil([&] { return list.ItemText(liveRow, kStateColumn) == "hidden by Zarvik"; }));
    EXPECT_EQ(list.ItemText(endedRow, kProcessColumn), process) << "the Process read before";
    EXPECT_EQ(list.ItemText(endedRow, 0), "ends soon") << "the row keeps its texts";
    EXPECT_EQ(Titles(list.Rows()), Titles(rows)) << "no Refresh";
  }

  Fixture fixture;
  HWND ending, staying;
  Zarvik zarvik;
  RemoteListView list;
  std::vector<ListRow> rows;
  int endedRow, liveRow;
  std::string process;
};

TEST(ListedWindow, ARowWhoseWindowEndedReadsGoneAndHideDoesNothingForIt) {
  TwoListedWindows listed("ZvListedEnds");
  ASSERT_EQ(listed.list.ItemText(listed.endedRow, kProcessColumn), listed.process);
  ASSERT_EQ(listed.list.ItemText(listed.endedRow, kStateColumn), "");
  CloseWindowOf(listed.ending);
  listed.HideBothAndExpectOnlyTheLiveOne();
  EXPECT_EQ(listed.zarvik.Close(), 0u);
}

// The window ends and another program's new window takes its very handle (Wine gives a freed slot back;
// the fixture cycles the slot's generation until the handle comes round). Where a third program takes
// the slot meanwhile, the handle never comes round: that stand-in is made again, with a new window and
// listing, and the output says so; Zarvik has been asked nothing yet.
TEST(ListedWindow, ARowWhoseHandleAnotherProgramsWindowTookIsNotActedOn) {
  // Under Wine 10 a third program was seen to take the slot three times in a row.
  constexpr int kTakeAttempts = 10;
  for (int attempt = 1;; ++attempt) {
    TwoListedWindows listed("ZvListedTaken");
    ASSERT_EQ(listed.list.ItemText(listed.endedRow, kProcessColumn), listed.process);
    Fixture taker({.windows = {{"the taker", "ZvListedTaker"}}, .takeHandle = listed.ending});
    HWND taken = taker.Windows()[0];
    if (taken != listed.ending && attempt < kTakeAttempts) {
      std::printf("zarvik-e2e: made again: the handle %p went to a third program, not to the new window\n",
                  static_cast<void*>(listed.ending));
      continue;
    }
    ASSERT_EQ(taken, listed.ending) << "the window system did not give the handle back to the new window";
    ASSERT_TRUE(StateOf(taken).visible);
    ASSERT_NE(taker.process().Id(), listed.fixture.process().Id());
    listed.HideBothAndExpectOnlyTheLiveOne();
    Sleep(300);
    EXPECT_TRUE(StateOf(taken).visible) << "the other program's window was hidden";
    EXPECT_EQ(listed.zarvik.Close(), 0u);
    return;
  }
}

}  // namespace
}  // namespace zarvik::e2e
