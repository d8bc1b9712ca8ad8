// The window list as the user works it: selecting with the mouse, Shift, Ctrl and the keyboard, typing
// the start of a title, sorting with rows selected, and reading every row from outside, at any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "driver.h"

#include <commctrl.h>

namespace zarvik::e2e {
namespace {

// The fixture's rows in list order, each with its position in the list.
std::map<std::string, int> PositionsOfClass(const RemoteListView& list, std::string_view className) {
  // Titles are the keys, so two rows of the class with the same title would leave only the later
  // position. The positions hold until the next sort or refresh; after that they must be read
  // again.
  std::map<std::string, int> positions;
  std::vector<ListRow> rows = list.Rows();
  for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    if (rows[row].className == className) positions[rows[row].title] = row;
  return positions;
}

// Titles come back in the order of the given rows. A negative row, as when nothing has the focus,
// becomes "(none)", so a comparison fails with readable text instead of asking the list for a row
// that does not exist.
std::vector<std::string> TitlesOfRows(const RemoteListView& list, const std::vector<int>& rows) {
  std::vector<std::string> titles;
  for (int row : rows) titles.push_back(row < 0 ? "(none)" : list.ItemText(row, 0));
  return titles;
}

// lstrcmpA orders by the user's locale, not by byte value, so "apple" comes before "Banana"
// although 'B' has the smaller code. Every order check in these tests goes through this
// comparison.
bool Before(const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; }

bool TitlesAscending(const std::vector<ListRow>& rows) {
  return std::is_sorted(rows.begin(), rows.end(),
                        [](const ListRow& a, const ListRow& b) { return Before(a.title, b.title); });
}

bool TitlesDescending(const std::vector<ListRow>& rows) {
  return std::is_sorted(rows.rbegin(), rows.rend(),
                        [](const ListRow& a, const ListRow& b) { return Before(a.title, b.title); });
}

// Clicks the header and waits until the sort is seen to be done.
void SortBy(const RemoteListView& list, int column, const std::function<bool()>& sorted) {
  // The sort happens in another process, so its result is polled. A sort that never shows throws
  // rather than records a failure, because every later step of a test relies on row positions.
  list.ClickHeader(column);
  if (!WaitUntil(sorted, milliseconds(15000)))
    throw std::runtime_error("the list did not sort after a click on column " + std::to_string(column));
}

// The rows are read afresh on each poll. A first click on the title header is expected to sort
// ascending and the next one descending, so callers must pass the check that fits the clicks so
// far.
void SortByTitle(const RemoteListView& list, bool (*sorted)(const std::vector<ListRow>&)) {
  SortBy(list, 0, [&] { return sorted(list.Rows()); });
}

// The class tells the fixture's rows from those of the other windows on the desktop.
constexpr char kSelectClass[] = "ZqSelectRows";

// Member order matters: the windows of fixture_ must exist before zarvik_ starts, since the
// program lists what it finds at that time, and list_ is obtained from zarvik_. Destruction runs
// the other way round.
class ListSelection : public ::testing::Test {
 protected:
  ListSelection()
      : fixture_({.windows = {{"zqdelta", kSelectClass},
                              {"zqalpha", kSelectClass},
                              {"zqecho", kSelectClass},
                              {"zqcharlie", kSelectClass},
                              {"zqbravo", kSelectClass}}}),
        list_(zarvik_.List()) {}

  // Relies on fixture_.Windows() having the order of the constructor's list, so the titles here
  // must stay in step with it. An unknown title throws.
  HWND WindowTitled(const std::string& title) {
    static const char* const titles[] = {"zqdelta", "zqalpha", "zqecho", "zqcharlie", "zqbravo"};
    for (std::size_t i = 0; i < std::size(titles); ++i)
      if (title == titles[i]) return fixture_.Windows()[i];
    throw std::runtime_error("no fixture window " + title);
  }
  // The result is in list order, not in the order of the clicks.
  std::vector<std::string> SelectedTitles() { return TitlesOfRows(list_, list_.Selected()); }
  std::string FocusedTitle() { return TitlesOfRows(list_, {list_.Focused()}).front(); }

  Fixture fixture_;
  Zarvik zarvik_;
  RemoteListView list_;
};

TEST_F(ListSelection, TheMouseWithShiftAndCtrlAndTheKeyboardSelectAsUsual) {
  SortByTitle(list_, TitlesAscending);
  std::map<std::string, int> at = PositionsOfClass(list_, kSelectClass);
  ASSERT_EQ(at.size(), 5u);

  list_.ClickRow(at["zqbravo"]);
  EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"zqbravo"})) << "a click selects the row alone";
  list_.ClickRow(at["zqdelta"], {VK_SHIFT});
  EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"zqbravo", "zqcharlie", "zqdelta"})) << "Shift: the range";
  list_.ClickRow(at["zqalpha"], {VK_CONTROL});
  EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"zqalpha", "zqbravo", "zqcharlie", "zqdelta"}))
      << "Ctrl adds a row";
  list_.ClickRow(at["zqcharlie"], {VK_CONTROL});
  EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"zqalpha", "zqbravo", "zqdelta"})) << "Ctrl takes one away";

  list_.ClickRow(at["zqbravo"]);
  PressKeys({VK_SHIFT, VK_DOWN});
  PressKeys({VK_SHIFT, VK_DOWN});
  ASSERT_TRUE(WaitUntil([&] { return FocusedTitle() == "zqdelta"; })) << FocusedTitle();
  EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"zqbravo", "zqcharlie", "zqdelta"})) << "Shift+Down twice";
  PressKey(VK_UP);
  ASSERT_TRUE(WaitUntil([&] { return FocusedTitle() == "zqcharlie"; })) << FocusedTitle();
  EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"zqcharlie"})) << "Up alone moves the selection";

  // What the selection is for: Hide takes exactly the selected rows' windows.
  list_.ClickRow(at["zqecho"], {VK_CONTROL});
  ClickButton(zarvik_.Button("&Hide"));
  for (const char* title : {"zqcharlie", "zqecho"})
    EXPECT_TRUE(WaitUntil([&] { return !StateOf(WindowTitled(title)).visible; })) << title;
  for (const char* title : {"zqalpha", "zqbravo", "zqdelta"})
    EXPECT_TRUE(StateOf(WindowTitled(title)).visible) << title;
  EXPECT_EQ(zarvik_.Close(), 0u);
}

TEST_F(ListSelection, SelectedRowsAndTheFocusedOneStayWithTheirWindowsAcrossASort) {
  SortByTitle(list_, TitlesAscending);
  std::map<std::string, int> at = PositionsOfClass(list_, kSelectClass);
  list_.ClickRow(at["zqbravo"]);
  list_.ClickRow(at["zqdelta"], {VK_CONTROL});
  // The last click leaves the focus on zqalpha, which the reversed sort moves from the first of
  // the five places to the last.
  list_.ClickRow(at["zqalpha"], {VK_CONTROL});
  ASSERT_EQ(SelectedTitles(), (std::vector<std::string>{"zqalpha", "zqbravo", "zqdelta"}));

  SortByTitle(list_, TitlesDescending);
  EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"zqdelta", "zqbravo", "zqalpha"})) << "in their new places";
  EXPECT_EQ(FocusedTitle(), "zqalpha") << "the focus stays on its row";
  ClickButton(zarvik_.Button("&Refresh"));
  SortByTitle(list_, TitlesAscending);
  EXPECT_EQ(SelectedTitles(), std::vector<std::string>{}) << "a new listing has no selection";

  // The anchor of a Shift selection moves with its row too.
  at = PositionsOfClass(list_, kSelectClass);
  list_.ClickRow(at["zqdelta"]);
  SortByTitle(list_, TitlesDescending);
  at = PositionsOfClass(list_, kSelectClass);
  // The order is now echo, delta, charlie, bravo, alpha. Were the anchor kept as a row number,
  // then with these five rows alone it would stay at 3, where zqdelta was and zqbravo is now, and
  // only zqbravo would be selected.
  list_.ClickRow(at["zqbravo"], {VK_SHIFT});
  EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"zqdelta", "zqcharlie", "zqbravo"}));
  EXPECT_EQ(zarvik_.Close(), 0u);
}

// Every row is replaced, whether the listing has as many rows as before or not: nothing stays selected or
// focused, and the list shows its first row at the top.
TEST(ListRefresh, ListsAnewFromTheFirstRowWithNothingSelectedOrFocused) {
  Fixture fixture({.count = 60, .countHidden = true});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  struct Case {
    const char* name;
    bool windowMore;
  } cases[] = {{"as many rows", false}, {"a row more", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int last = list.Count() - 1;
    ASSERT_GT(last, 30);
    list.ClickRow(last);
    list.ClickRow(last - 2, {VK_CONTROL});
    ASSERT_EQ(list.Selected(), (std::vector<int>{last - 2, last}));
    ASSERT_GT(SendMessageW(list.Window(), LVM_GETTOPINDEX, 0, 0), 0) << "scrolled down to the rows clicked";
    std::optional<Fixture> more;
    if (c.windowMore) more.emplace(FixtureOptions{.windows = {{"zqlate", kSelectClass}}});
    ClickButton(zarvik.Button("&Refresh"));
    EXPECT_EQ(list.Count(), last + 1 + (c.windowMore ? 1 : 0));
    EXPECT_EQ(list.Selected(), std::vector<int>{});
    EXPECT_EQ(list.Focused(), -1);
    EXPECT_EQ(SendMessageW(list.Window(), LVM_GETTOPINDEX, 0, 0), 0) << "shown from the first row";
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(ListTypeAhead, TypingTheStartOfATitleSelectsTheNextRowWithIt) {
  constexpr char kClass[] = "ZqTypeAhead";
  Fixture fixture(
      {.windows = {{"ZQCherry", kClass}, {"ZQBlueberry", kClass}, {"ZQApple", kClass}, {"ZQBanana", kClass}}});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  SortByTitle(list, TitlesAscending);
  std::map<std::string, int> at = PositionsOfClass(list, kClass);
  auto focusedTitle = [&] { return TitlesOfRows(list, {list.Focused()}).front(); };
  // The search restarts once the keys pause for longer than the list waits for the next one. The focus
  // is checked after each key, so that a key taken and ignored shows where it was pressed: the next key
  // follows at once, well within the list's wait.
  auto type = [&](std::vector<std::pair<WORD, std::string>> keys) {
    Sleep(1000);
    for (const auto& [key, focused] : keys) {
      PressKey(key);
      EXPECT_TRUE(WaitUntil([&] { return focusedTitle() == focused; }, milliseconds(300)))
          << "after '" << static_cast<char>(key) << "' the focus is on " << focusedTitle() << ", not " << focused;
    }
  };

  list.ClickRow(at["ZQCherry"]);
  WakeInput();
  // One letter searches from the row after the focus, wrapping to the top; more search from the focus on,
  // in any letter case.
  type({{'Z', "ZQApple"}, {'Q', "ZQApple"}, {'B', "ZQBanana"}});
  EXPECT_EQ(TitlesOfRows(list, list.Selected()), (std::vector<std::string>{"ZQBanana"}));
  type({{'Z', "ZQBlueberry"}, {'Q', "ZQBlueberry"}, {'B', "ZQBlueberry"}, {'L', "ZQBlueberry"}});
  type({{'Z', "ZQCherry"}, {'Q', "ZQCherry"}, {'C', "ZQCherry"}});
  EXPECT_EQ(TitlesOfRows(list, list.Selected()), (std::vector<std::string>{"ZQCherry"}));
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Each row, read from another process, shows its own window's title, class and handle.
void ExpectRowsShowTheirWindows(const std::vector<ListRow>& rows) {
  for (const ListRow& row : rows) {
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(strtoul(row.handleText.c_str(), nullptr, 16)));
    if (!IsWindow(window)) continue;  // a window of the system's that has gone since the listing
    EXPECT_EQ(RowDefect(row), "") << row.title;
    // The list holds at most 255 bytes of a title, so the window's text is cut likewise; the 300
    // letters of the fixture's long title reach that limit. Hex makes differing bytes readable in
    // the failure message.
    EXPECT_EQ(HexBytes(row.title), HexBytes(WindowTextBytes(window).substr(0, 255))) << row.handleText;
    EXPECT_EQ(row.className, ClassNameBytes(window)) << row.handleText;
  }
}

TEST(ListReads, EveryRowReadsFromOutsideAsItsWindowAfterEachSort) {
  Fixture fixture({.windows = {{"caf\xE9 \x80\xFF bytes", "ZqReadsB"},
                               {std::string(300, 'W'), "ZqReadsA"},
                               {"hidden one", "ZqReadsC", FixtureWindow::Mode::hidden},
                               {"a, with a comma", "ZqReadsA"}}});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  std::vector<ListRow> listed = list.Rows();
  // A multiset, so that a row lost or listed twice by a sort shows; a plain set would hide the
  // duplicate.
  std::multiset<std::string> handles;
  for (const ListRow& row : listed) handles.insert(row.handleText);
  struct Click {
    int column;
    bool descending;
  };
  // The second click on column 0 expects descending order although two other columns were sorted
  // in between.
  for (Click click : {Click{0, false}, {1, false}, {2, false}, {0, true}}) {
    SCOPED_TRACE("after a click on column " + std::to_string(click.column));
    SortBy(list, click.column, [&] {
      std::vector<ListRow> rows = list.Rows();
      // The stated return type avoids copying a string per comparison; the reference is good as
      // long as the row is.
      auto key = [&](const ListRow& row) -> const std::string& {
        return click.column == 0 ? row.title : click.column == 1 ? row.className : row.handleText;
      };
      auto before = [&](const ListRow& a, const ListRow& b) { return Before(key(a), key(b)); };
      return click.descending ? std::is_sorted(rows.rbegin(), rows.rend(), before)
                              : std::is_sorted(rows.begin(), rows.end(), before);
    });
    std::vector<ListRow> rows = list.Rows();
    std::multiset<std::string> sortedHandles;
    for (const ListRow& row : rows) sortedHandles.insert(row.handleText);
    EXPECT_EQ(sortedHandles, handles) << "the same rows, each once";
    ExpectRowsShowTheirWindows(rows);
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Whether rows spread over the whole list stand in the column's ascending order: a few reads that tell a
// sorted list of thousands of rows from an unsorted one.
bool SpreadRowsAscending(const RemoteListView& list, int column) {
  constexpr int kSamples = 24;
  int count = list.Count();
  std::vector<std::string> samples;
  // Multiplying before dividing spreads the samples from the first row to the last: with 10000
  // rows, i = 0 gives 0, i = 1 gives 434 and i = 23 gives 9999. Short lists repeat rows, which
  // still counts as ascending. The list must not be empty.
  for (int i = 0; i < kSamples; ++i) samples.push_back(list.ItemText(i * (count - 1) / (kSamples - 1), column));
  return std::is_sorted(samples.begin(), samples.end(), Before);
}

TEST(ListManyRows, TenThousandWindowsAreListedAndSortedStably) {
  constexpr int kWindows = 10000;
  // Hidden, since Wine makes those faster; the list takes hidden windows like any other.
  Fixture fixture({.count = kWindows, .countHidden = true});
  Zarvik zarvik({}, milliseconds(120000));
  RemoteListView list = zarvik.List();
  ASSERT_GE(list.Count(), kWindows);

  // Read column by column, only what each check needs: every text read is a round trip to the program.
  SortBy(list, 0, [&] { return SpreadRowsAscending(list, 0); });
  std::vector<std::string> titles = list.Column(0), handles = list.Column(2);
  EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end(), Before)) << "sorted by title";
  std::set<std::string> fixtureHandles;
  for (HWND window : fixture.Windows()) fixtureHandles.insert(HandleTextOf(window));
  std::multiset<std::string> listedHandles;
  for (std::size_t row = 0; row < handles.size(); ++row) {
    if (!fixtureHandles.count(handles[row])) continue;
    listedHandles.insert(handles[row]);
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(strtoul(handles[row].c_str(), nullptr, 16)));
    ASSERT_EQ(titles[row], WindowTextBytes(window)) << "row " << row << " shows its own window's title";
  }
  EXPECT_EQ(listedHandles.size(), fixtureHandles.size()) << "every fixture window, once";
  EXPECT_EQ(std::set<std::string>(listedHandles.begin(), listedHandles.end()), fixtureHandles);

  // By class next: the sort is stable, so the rows of one class keep their titles' ascending order.
  SortBy(list, 1, [&] { return SpreadRowsAscending(list, 1); });
  std::vector<std::string> classes = list.Column(1);
  titles = list.Column(0);
  ASSERT_TRUE(std::is_sorted(classes.begin(), classes.end(), Before)) << "sorted by class";
  for (std::size_t row = 1; row < classes.size(); ++row) {
    if (classes[row - 1] != classes[row]) continue;
    ASSERT_FALSE(Before(titles[row], titles[row - 1]))
        << "rows " << row - 1 << " and " << row << " of class " << classes[row];
  }
  EXPECT_EQ(zarvik.Close(milliseconds(60000)), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
