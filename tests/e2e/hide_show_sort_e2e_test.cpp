// Hiding and showing the selected windows, and sorting the list by a column, from the user's side.
#include <gtest/gtest.h>

#include "driver.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;

// The rows of the fixture's windows, in list order.
std::vector<ListRow> FixtureRows(const RemoteListView& list, DWORD fixtureProcess) {
  std::vector<ListRow> rows;
  for (const ListRow& row : list.Rows()) {
    // The handle column holds hexadecimal text. An unsigned long has 32 bits on Windows, which is
    // enough for a window handle, and going through UINT_PTR widens the number to pointer size
    // before the cast.
    char* end = nullptr;
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(strtoul(row.handleText.c_str(), &end, 16)));
    if (WindowProcessId(window) == fixtureProcess) rows.push_back(row);
  }
  return rows;
}

// The handles in list order serve as a fingerprint of the row order. Unlike titles, they stay
// distinct when two windows bear the same text.
std::vector<std::string> HandleTexts(const std::vector<ListRow>& rows) {
  std::vector<std::string> texts;
  for (const ListRow& row : rows) texts.push_back(row.handleText);
  return texts;
}

// Alternate rows are selected, so each unselected window stands between two selected ones in the
// order of creation, and a button that acted on a whole range would be noticed.
TEST(HideShow, SelectedRowsAreHiddenAndShownTopDownAndTheListStaysAsItWas) {
  Fixture fixture({.windows = {{"row one", "HideShowRows"},
                               {"row two", "HideShowRows"},
                               {"row three", "HideShowRows"},
                               {"row four", "HideShowRows"},
                               {"row five", "HideShowRows"}}});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  std::vector<ListRow> before = list.Rows();
  const std::vector<HWND>& windows = fixture.Windows();
  std::vector<int> selected = {ListedRowOf(before, windows[0]), ListedRowOf(before, windows[2]),
                               ListedRowOf(before, windows[4])};
  // The list's order need not be the order of creation, and the checks below compare this vector
  // with list.Selected() element by element. Rows 7, 3 and 5, for example, must stand here as 3,
  // 5, 7.
  std::sort(selected.begin(), selected.end());
  list.Select(selected);

  ClickButton(zarvik.Button("&Hide"));
  for (int index : {0, 2, 4}) {
    // The click's effect may arrive after ClickButton returns, so the state is polled. The
    // existence check then tells a hidden window from a destroyed one, which would not be visible
    // either.
    EXPECT_TRUE(WaitUntil([&] { return !StateOf(windows[index]).visible; })) << index;
    EXPECT_TRUE(StateOf(windows[index]).exists);
  }
  for (int index : {1, 3}) EXPECT_TRUE(StateOf(windows[index]).visible) << "unselected " << index;
  std::vector<ListRow> after = list.Rows();
  // Titles are compared and not whole rows, because hiding changes the State text of the selected
  // rows.
  EXPECT_EQ(Titles(after), Titles(before)) << "rows and order untouched";
  EXPECT_EQ(list.Selected(), selected) << "the rows stay selected";

  ClickButton(zarvik.Button("&Show"));
  for (int index : {0, 2, 4}) EXPECT_TRUE(WaitUntil([&] { return StateOf(windows[index]).visible; })) << index;
  EXPECT_EQ(list.Selected(), selected);
  EXPECT_EQ(GetForegroundWindow(), zarvik.MainWindow()) << "the main window keeps the focus";
  EXPECT_EQ(zarvik.Close(), 0u);
}

// One window is shown and one hidden, so each button has a window that it would visibly change if
// it acted without a selection.
TEST(HideShow, NothingSelectedDoesNothing) {
  Fixture fixture(
      {.windows = {{"unselected shown", "HideShowNone"}, {"unselected hidden", "HideShowNone", Mode::hidden}}});
  Zarvik zarvik;
  zarvik.List().Select({});
  ClickButton(zarvik.Button("&Hide"));
  ClickButton(zarvik.Button("&Show"));
  // Nothing is expected to happen, so there is no condition to wait for. The pause gives a wrong
  // hide or show time to take effect before the two states are read.
  Sleep(300);
  EXPECT_TRUE(StateOf(fixture.Windows()[0]).visible);
  EXPECT_FALSE(StateOf(fixture.Windows()[1]).visible);
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(HideShow, AWindowDestroyedSinceTheListingIsPassedOver) {
  Fixture fixture({.windows = {{"goes away", "HideShowGone"}, {"stays", "HideShowGone"}}});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  std::vector<ListRow> rows = list.Rows();
  list.Select({ListedRowOf(rows, fixture.Windows()[0]), ListedRowOf(rows, fixture.Windows()[1])});
  // WM_CLOSE is posted and handled later on the window's own thread. Without the wait that
  // follows, Hide could still find the window alive and the test would not reach the case it is
  // about.
  PostMessageW(fixture.Windows()[0], WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(fixture.Windows()[0]); }));
  ClickButton(zarvik.Button("&Hide"));
  // The second window's hiding shows that the dead handle in the same selection did not stop the
  // work on the other row.
  EXPECT_TRUE(WaitUntil([&] { return !StateOf(fixture.Windows()[1]).visible; }));
  EXPECT_EQ(list.Count(), static_cast<int>(rows.size())) << "the stale row stays until the next listing";
  EXPECT_EQ(zarvik.Close(), 0u);
}

// A window hidden while maximized comes back maximized; one hidden while minimized (as a program that
// minimizes, then hides itself) comes back restored, and one minimized whose normal place lies on no
// monitor comes back restored in the work area, its size kept, whether the system gives its normal place
// (Windows) or its icon's (Wine, for another process's window); none takes the activation.
TEST(HideShow, ShowBringsAWindowBackInItsLastSizeWithoutActivatingIt) {
  // The field maximized gives the state both before Hide and after Show; a case without it starts
  // minimized and must come back restored. The field farAway asks in addition that the window end
  // up in the work area with its size kept.
  struct Case {
    const char* name;
    Mode mode;
    bool maximized;
    bool farAway;
  };
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Left, right and top must lie inside, but at the bottom a caption's height is enough, so the
  // window may reach below the work area. With a work area ending at 1040 and a caption of 23, a
  // top of 1017 passes and 1018 does not.
  auto inWorkArea = [&](const RECT& rect) {
    return rect.left >= work.left && rect.right <= work.right && rect.top >= work.top &&
           rect.top + GetSystemMetrics(SM_CYCAPTION) <= work.bottom;
  };
  for (const Case& test : {Case{"maximized when hidden", Mode::maximized, true, false},
                           Case{"minimized when hidden", Mode::minimized, false, false},
                           Case{"minimized far away when hidden", Mode::minimizedOffscreen, false, true}}) {
    SCOPED_TRACE(test.name);
    Fixture fixture({.windows = {{test.name, "HideShowState", test.mode}}});
    HWND window = fixture.Windows()[0];
    // Since a case is either maximized or minimized, the second comparison covers both: with
    // maximized true it wants minimized false, and with maximized false it wants minimized true.
    // Hiding before the window has reached that state would test another one.
    ASSERT_TRUE(WaitUntil(
        [&] { return StateOf(window).maximized == test.maximized && StateOf(window).minimized != test.maximized; }));
    RECT before = StateOf(window).rect;
    Zarvik zarvik;
    RemoteListView list = zarvik.List();
    list.Select({ListedRowOf(list.Rows(), window)});
    // The main window is made the foreground window first, so that the checks at the end can tell
    // whether Show passed the activation to the fixture's window.
    BringToForeground(zarvik.MainWindow());
    ClickButton(zarvik.Button("&Hide"));
    ASSERT_TRUE(WaitUntil([&] { return !StateOf(window).visible; }));
    ClickButton(zarvik.Button("&Show"));
    ASSERT_TRUE(WaitUntil([&] { return StateOf(window).visible && !StateOf(window).minimized; }))
        << "shown and not minimized; minimized: " << StateOf(window).minimized;
    // The move into the work area is waited for separately, as the window may be seen visible
    // before it has reached its final place.
    if (test.farAway) {
      EXPECT_TRUE(WaitUntil([&] { return inWorkArea(StateOf(window).rect); }))
          << "at " << StateOf(window).rect.left << "," << StateOf(window).rect.top;
    }
    // A late activation or change of size gets time to arrive; the checks below then judge one
    // snapshot and not several moments.
    Sleep(200);
    WindowState shown = StateOf(window);
    EXPECT_EQ(shown.maximized, test.maximized);
    EXPECT_FALSE(shown.minimized);
    if (test.farAway) {
      EXPECT_EQ(shown.rect.right - shown.rect.left, 200) << "the fixture's size is kept";
      EXPECT_EQ(shown.rect.bottom - shown.rect.top, 100);
    }
    if (test.maximized) {
      EXPECT_EQ(shown.rect.right - shown.rect.left, before.right - before.left);
      EXPECT_EQ(shown.rect.bottom - shown.rect.top, before.bottom - before.top);
    }
    EXPECT_NE(GetForegroundWindow(), window) << "the shown window is not activated";
    // Restoring a minimized window moves the focus into it on its own thread; under Wine without a window
    // manager that takes the X input focus from the main window and leaves the foreground to the desktop.
    if (test.maximized) {
      EXPECT_EQ(GetForegroundWindow(), zarvik.MainWindow()) << InputStateText(zarvik.MainWindow());
    }
    EXPECT_EQ(zarvik.Close(), 0u);
  }
}

// Both windows are in one Hide, so the hung one could hold up the other as well as the main
// window. The two checks cover these separately.
TEST(HideShow, AHungWindowDoesNotFreezeTheProgram) {
  Fixture fixture({.windows = {{"hung window", "HideShowHung", Mode::hung}, {"answering window", "HideShowHung"}}});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  std::vector<ListRow> rows = list.Rows();
  list.Select({ListedRowOf(rows, fixture.Windows()[0]), ListedRowOf(rows, fixture.Windows()[1])});
  auto started = std::chrono::steady_clock::now();
  ClickButton(zarvik.Button("&Hide"));
  auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started);
  EXPECT_TRUE(WaitUntil([&] { return !StateOf(fixture.Windows()[1]).visible; }));
  DWORD_PTR answer = 0;
  // WM_NULL asks nothing of the receiver except that its thread handles messages. The call returns
  // 0 when no answer comes within 2000 ms or the thread counts as hung. The measured time goes
  // into the failure text and is not itself a limit.
  EXPECT_NE(SendMessageTimeoutW(zarvik.MainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0)
      << "the main window still answers after " << took.count() << " ms";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(HideShow, HiddenWindowsStayHiddenAfterTheProgramEnds) {
  Fixture fixture({.windows = {{"hidden for good", "HideShowExit"}}});
  {
    // The inner scope ends the program and its test object before the window is looked at again,
    // while the fixture outside keeps the window alive.
    Zarvik zarvik;
    RemoteListView list = zarvik.List();
    list.Select({ListedRowOf(list.Rows(), fixture.Windows()[0])});
    ClickButton(zarvik.Button("&Hide"));
    ASSERT_TRUE(WaitUntil([&] { return !StateOf(fixture.Windows()[0]).visible; }));
    EXPECT_EQ(zarvik.Close(), 0u);
  }
  Sleep(300);
  EXPECT_FALSE(StateOf(fixture.Windows()[0]).visible);
  EXPECT_TRUE(StateOf(fixture.Windows()[0]).exists);
}

// Starts four windows and a Zarvik that lists them for each sorting test. Two titles differ only
// in case, which pins down the collation, and two windows share a class, which gives the class
// sort a tie.
class Sorting : public ::testing::Test {
 protected:
  Sorting()
      : fixture_({.windows = {{"bravo", "SortClassC"},
                              {"Alpha", "SortClassA"},
                              {"alpha", "SortClassB"},
                              {"charlie", "SortClassA"}}}) {}

  // The list may also hold windows of other programs, so the rows are narrowed to the fixture's
  // process before titles are compared with a fixed order.
  std::vector<std::string> SortedTitles() { return Titles(FixtureRows(zarvik_.List(), fixture_.process().Id())); }
  // Clicks and waits until the rows have moved: reading the rows could otherwise overtake the click, which
  // is still waiting in the program's input.
  void ClickHeader(int column) {
    // The whole list is compared, not just the fixture's rows. If a click leaves the order as it
    // was, the wait runs out after 1000 ms and its result is ignored; the caller's own check then
    // decides.
    std::vector<std::string> before = HandleTexts(zarvik_.List().Rows());
    zarvik_.List().ClickHeader(column);
    WaitUntil([&] { return HandleTexts(zarvik_.List().Rows()) != before; }, milliseconds(1000));
  }
  // The system's collation puts "alpha" before "Alpha", whereas byte order would put the capital
  // first. Descending is the exact reverse, this pair included.
  static std::vector<std::string> Ascending() { return {"alpha", "Alpha", "bravo", "charlie"}; }
  static std::vector<std::string> Descending() { return {"charlie", "bravo", "Alpha", "alpha"}; }

  // Members are built in the order of declaration, so the windows exist before Zarvik starts and
  // makes its first listing. Swapping the two would let it list before they are there.
  Fixture fixture_;
  Zarvik zarvik_;
};

TEST_F(Sorting, TitleClicksAlternateAscendingAndDescending) {
  ClickHeader(0);
  EXPECT_EQ(SortedTitles(), Ascending()) << "first click";
  ClickHeader(0);
  EXPECT_EQ(SortedTitles(), Descending()) << "second click";
  ClickHeader(0);
  EXPECT_EQ(SortedTitles(), Ascending()) << "third click";
  EXPECT_EQ(zarvik_.Close(), 0u);
}

// This test calls the list's own ClickHeader, which skips the fixture's wait. The second click
// follows as soon as the first sort is seen, possibly within the system's double-click time, and
// must still count as a click.
TEST_F(Sorting, AQuickSecondClickIsASecondClick) {
  RemoteListView list = zarvik_.List();
  list.ClickHeader(0);
  ASSERT_TRUE(WaitUntil([&] { return SortedTitles() == Ascending(); }, milliseconds(2000)));
  list.ClickHeader(0);
  EXPECT_TRUE(WaitUntil([&] { return SortedTitles() == Descending(); }, milliseconds(2000)))
      << "ascending, then at once descending";
  EXPECT_EQ(zarvik_.Close(), 0u);
}

// Title goes to ascending, Class to ascending, then Title to descending. With one state shared by
// the columns, or one reset by the click on Class, the last click would not give that order.
TEST_F(Sorting, EachColumnKeepsItsOwnState) {
  ClickHeader(0);
  ClickHeader(1);
  std::vector<ListRow> byClass = FixtureRows(zarvik_.List(), fixture_.process().Id());
  std::vector<std::string> classes;
  for (const ListRow& row : byClass) classes.push_back(row.className);
  // Two rows share SortClassA, so their order between themselves is left open and only the classes
  // are checked.
  EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end())) << "sorted by class";
  ClickHeader(0);
  EXPECT_EQ(SortedTitles(), Descending()) << "Title's own state went from ascending to descending";
  EXPECT_EQ(zarvik_.Close(), 0u);
}

TEST_F(Sorting, ItemResetKeepsTheStatesAndRefreshClearsThem) {
  // Read before the first click, this is the enumeration order that both Item Reset and Refresh
  // must bring back.
  std::vector<std::string> enumerated = SortedTitles();
  ClickHeader(0);
  ChooseMenuItem(zarvik_.MainWindow(), 'E', 'R');
  ASSERT_TRUE(WaitUntil([&] { return SortedTitles() == enumerated; })) << "listed again in enumeration order";
  // The rows stand in enumeration order again, but Title's state is still ascending, so this click
  // turns it to descending.
  ClickHeader(0);
  EXPECT_EQ(SortedTitles(), Descending()) << "after Item Reset";
  // The state must be ascending before Refresh. A Refresh that kept it would then make the next
  // click descending, which the last check would catch.
  ClickHeader(0);
  ASSERT_EQ(SortedTitles(), Ascending()) << "the state turns again";
  // Refresh lists again in the enumeration order and forgets the ascending state: the next click sorts
  // ascending, not descending.
  ClickButton(zarvik_.Button("&Refresh"));
  EXPECT_TRUE(WaitUntil([&] { return SortedTitles() == enumerated; })) << "after Refresh, listed in enumeration order";
  ClickHeader(0);
  EXPECT_EQ(SortedTitles(), Ascending()) << "after Refresh";
  EXPECT_EQ(zarvik_.Close(), 0u);
}

TEST_F(Sorting, HandleSortsByValueAndTheSelectionSurvives) {
  RemoteListView list = zarvik_.List();
  std::vector<ListRow> rows = list.Rows();
  HWND chosen = fixture_.Windows()[2];
  list.Select({ListedRowOf(rows, chosen)});
  ClickHeader(2);
  rows = list.Rows();
  std::vector<unsigned long> handles;
  // The handles are compared as numbers. As text "10000" would come before "FFFF", although 0xFFFF
  // is the smaller value.
  for (const ListRow& row : rows) handles.push_back(strtoul(row.handleText.c_str(), nullptr, 16));
  EXPECT_TRUE(std::is_sorted(handles.begin(), handles.end()));
  // The selected index may change with the sort, so the expected one is looked up afresh in the
  // sorted rows by the window's handle.
  EXPECT_EQ(list.Selected(), std::vector<int>{ListedRowOf(rows, chosen)}) << "the same row is still selected";
  ClickHeader(2);
  rows = list.Rows();
  handles.clear();
  for (const ListRow& row : rows) handles.push_back(strtoul(row.handleText.c_str(), nullptr, 16));
  // Read from the end, a descending list is ascending, so the reverse iterators allow the same
  // check with equal neighbours permitted.
  EXPECT_TRUE(std::is_sorted(handles.rbegin(), handles.rend())) << "descending";
  EXPECT_EQ(zarvik_.Close(), 0u);
}

// The title sort follows the system's collation, lstrcmpA, and not the bytes: under a Japanese system
// the kana of one word stand together, whatever their byte values and trail bytes.
TEST(SortingDoubleByte, TitlesSortAsTheSystemsCollationSortsThem) {
  const std::vector<std::string> titles = {std::string(kHyo) + kJi, std::string(kSo) + kFuto, std::string(kPo) + kInto,
                                           kSofutoHiragana,         kSofutoHalfWidth,         "abc",
                                           std::string(kSo) + "\\"};
  std::vector<FixtureWindow> windows;
  for (const std::string& title : titles) windows.push_back({title, "SortDoubleByte"});
  Fixture fixture({.windows = windows});
  Zarvik zarvik;
  // The expected order comes from the same system function that the list should follow, so the
  // test holds no fixed order and fits the collation of the machine it runs on.
  auto before = [](const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; };
  std::vector<std::string> ascending = titles, bytewise = titles;
  std::sort(ascending.begin(), ascending.end(), before);
  std::sort(bytewise.begin(), bytewise.end());
  // If both orders were equal, a list sorted by bytes would pass too. They are required to differ
  // only on a Japanese system, since elsewhere they may agree.
  if (JapaneseSystem()) {
    ASSERT_NE(ascending, bytewise) << "the titles tell the collation from the byte order";
  }
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());

  std::vector<std::string> listed;
  // Keeps the titles read last in listed, so that a failure can print the first one's bytes. The
  // empty case is handled there because front() needs at least one element.
  auto sortedAs = [&](const std::vector<std::string>& expected) {
    return WaitUntil([&] { return (listed = Titles(FixtureRows(zarvik.List(), fixture.process().Id()))) == expected; });
  };
  zarvik.List().ClickHeader(0);
  EXPECT_TRUE(sortedAs(ascending)) << "ascending: " << HexBytes(listed.empty() ? "" : listed.front());
  zarvik.List().ClickHeader(0);
  EXPECT_TRUE(sortedAs(descending)) << "descending: " << HexBytes(listed.empty() ? "" : listed.front());
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(SortingEmpty, AClickOnAnEmptyListStillAdvancesTheState) {
  Fixture fixture({.windows = {{"bravo", "SortEmpty"}, {"alpha", "SortEmpty"}, {"charlie", "SortEmpty"}}});
  // An item file that names no window: the listings are empty until the other one is opened.
  std::string folder = ScratchFolder("sort-empty");
  std::string none = folder + "\\none.itm", three = folder + "\\three.itm";
  // Binary mode keeps the line ends as written; text mode would turn "\r\n" into "\r\r\n". Each
  // stream is a temporary, closed at the end of its statement, so the files are complete before
  // Zarvik reads them.
  std::ofstream(none, std::ios::binary) << "NoSuchClass,no such window\r\n";
  std::ofstream(three, std::ios::binary) << "SortEmpty,bravo\r\nSortEmpty,alpha\r\nSortEmpty,charlie\r\n";
  Zarvik zarvik({none});
  RemoteListView list = zarvik.List();
  // The case depends on an empty list: with rows present, the next click would be an ordinary
  // sort.
  ASSERT_EQ(list.Count(), 0);
  list.ClickHeader(0);  // not sorted -> ascending, with nothing to sort

  // Open Item lists again and keeps the states: the next click goes on from ascending to descending.
  FileDialog dialog = ChooseFileCommand(zarvik, 'O');
  dialog.SetFileName(three);
  dialog.Ok();
  ASSERT_TRUE(WaitUntil([&] { return list.Count() == 3; }));
  list.ClickHeader(0);
  // Had the click on the empty list not counted, this one would be the first and give alpha,
  // bravo, charlie.
  const std::vector<std::string> descending = {"charlie", "bravo", "alpha"};
  EXPECT_TRUE(WaitUntil([&] { return Titles(list.Rows()) == descending; })) << "descending after the empty click";
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
