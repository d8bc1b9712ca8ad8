#include "ui/sort_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_top_level_windows.h"
#include "ui/window_columns.h"
#include "winlist/window_record.h"

namespace zarvik {
namespace {

// States 0 and 2 lead to 1, the other values tried to 2. Parity does not decide: 128 is even and
// still gives 2.
TEST(NextSortState, CyclesAscendingAndDescending) {
  struct Case {
    std::uint8_t state;
    std::uint8_t next;
  } cases[] = {{0, 1}, {1, 2}, {2, 1}, {3, 2}, {128, 2}, {255, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(NextSortState(c.state), c.next);
  }
}

TEST(SortStateForColumn, IsTheColumnsOwnSlotAndTheNearestOneOutsideTheTable) {
  struct Case {
    int column;
    std::size_t slot;
  } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    SortStates states(WindowColumns().size());
    EXPECT_EQ(&SortStateForColumn(states, c.column), &states[c.slot]);
  }
}

TEST(SortStateForColumn, ClicksAdvanceOnlyTheClickedColumn) {
  SortStates states(WindowColumns().size());
  for (int column : {0, 1, 0, 4}) {
    std::uint8_t& state = SortStateForColumn(states, column);
    state = NextSortState(state);
  }
  // Title, Class, Title: the third click sorts by title descending although Class came between.
  EXPECT_EQ(states, (SortStates{2, 1, 0, 0, 1}));
  EXPECT_EQ(SortFactor(0, states), -1);
}

TEST(SortFactor, IsAscendingOnlyForTheColumnsAscendingState) {
  struct Case {
    int column;
    SortStates states;
    int factor;
  } cases[] = {
      {0, {1, 0, 0, 0, 0}, 1},  {0, {2, 1, 1, 1, 1}, -1}, {0, {0, 1, 1, 1, 1}, -1}, {-6, {1, 2, 2, 2, 2}, 1},
      {1, {0, 1, 0, 0, 0}, 1},  {1, {1, 2, 1, 1, 1}, -1}, {1, {1, 0, 1, 1, 1}, -1}, {2, {0, 0, 1, 0, 0}, 1},
      {2, {1, 1, 2, 1, 1}, -1}, {2, {1, 1, 0, 1, 1}, -1}, {3, {1, 1, 1, 0, 1}, -1}, {3, {0, 0, 0, 1, 0}, 1},
      {3, {1, 1, 1, 2, 1}, -1}, {4, {1, 1, 1, 1, 0}, -1}, {4, {0, 0, 0, 0, 1}, 1},  {6, {1, 1, 1, 1, 2}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", states " << testing::PrintToString(c.states));
    EXPECT_EQ(SortFactor(c.column, c.states), c.factor);
  }
}

// Four windows whose texts sort differently in every column, their rows in the enumeration's order.
class ColumnTable : public testing::Test {
 protected:
  ColumnTable() {
    windows.windows = {
        {.handle = 0x3, .title = u"banana", .className = u"ClassB", .process = {5, u"zed.exe"}},
        {.handle = 0x1, .title = u"Apple", .className = u"classA", .visible = false, .process = {12, u"Alpha.exe"}},
        {.handle = 0x10, .title = u"apple", .className = u"ClassC", .process = {9, u""}},
        {.handle = 0x2, .title = u"Cherry", .className = u"ClassA", .process = {3, u"beta.exe"}},
    };
    windows.windows[0].facts.minimized = true;
    windows.windows[3].facts.hung = true;
    for (const auto& window : windows.windows) {
      rows.emplace_back(
          WindowRecord{MakeWindowText(window.title, Western()), MakeWindowText(window.className, Western()),
                       window.handle, *windows.IdentityOf(window.handle)},
          listing);
    }
  }

  // The texts of the column after a header sort by it with these states.
  std::vector<std::u16string> Sorted(std::span<const WindowColumn> columns, int column, const SortStates& states) {
    std::vector<const WindowRow*> order;
    for (const WindowRow& row : rows) order.push_back(&row);
    std::stable_sort(order.begin(), order.end(), [&](const WindowRow* first, const WindowRow* second) {
      return SortCompare(columns, windows, column, states, *first, *second) < 0;
    });
    std::vector<std::u16string> texts;
    for (const WindowRow* row : order) texts.push_back(ColumnText(columns, *row, column));
    return texts;
  }

  FakeTopLevelWindows windows;
  ListingReads listing{windows};
  std::vector<WindowRow> rows;
};

// Each column sorts by its own comparison with its own state: the other columns' states are the
// opposite, so that a column reading another's would sort the wrong way.
TEST_F(ColumnTable, EveryColumnShowsAndSortsItsTextWithItsOwnState) {
  struct Case {
    const char* caption;
    int width;
    std::vector<std::u16string> ascending;  // byte order would differ: the collation is the platform's
  } cases[] = {
      {"Title", 220, {u"apple", u"Apple", u"banana", u"Cherry"}},
      {"Class", 150, {u"classA", u"ClassA", u"ClassB", u"ClassC"}},
      {"Handle", 90, {u"00000001", u"00000002", u"00000003", u"00000010"}},
      {"Process", 150, {u"(9)", u"Alpha.exe (12)", u"beta.exe (3)", u"zed.exe (5)"}},
      {"State", 160, {u"", u"hidden", u"minimized", u"not responding"}},
  };
  const std::span<const WindowColumn> columns = WindowColumns();
  ASSERT_EQ(columns.size(), std::size(cases));
  for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
    const Case& c = cases[column];
    SCOPED_TRACE(c.caption);
    EXPECT_STREQ(columns[column].caption, c.caption);
    EXPECT_EQ(columns[column].width, c.width);
    SortStates ascending(columns.size(), 2), descending(columns.size(), 1);
    ascending[column] = 1;
    descending[column] = 2;
    EXPECT_EQ(Sorted(columns, column, ascending), c.ascending);
    EXPECT_EQ(Sorted(columns, column, descending), std::vector(c.ascending.rbegin(), c.ascending.rend()));
  }
  EXPECT_EQ(ColumnText(columns, rows[0], -1), u"");
  EXPECT_EQ(ColumnText(columns, rows[0], 5), u"");
}

TEST_F(ColumnTable, ReadsProcessAndStateOnlyWhenAColumnAsksAndThenOnce) {
  const std::span<const WindowColumn> columns = WindowColumns();
  windows.requests.clear();
  Sorted(columns, 0, SortStates{1, 0, 0, 0, 0});
  EXPECT_TRUE(windows.requests.empty()) << "a sort by title reads nothing of the windows";
  Sorted(columns, 3, SortStates{0, 0, 0, 1, 0});
  Sorted(columns, 3, SortStates{0, 0, 0, 2, 0});
  EXPECT_EQ(windows.requests, (std::vector<std::string>{"process 5", "process 12", "process 9", "process 3"}));
}

// A sixth column is one more entry in its table: its header sort keeps its own state, and the State
// column keeps its.
TEST_F(ColumnTable, AColumnAddedToATableSharesNoStateWithTheOthers) {
  std::vector<WindowColumn> columns(WindowColumns().begin(), WindowColumns().end());
  columns.push_back({"Length", 60,
                     [](const WindowRow& row) { return std::u16string(row.record.title.Text().size(), u'*'); },
                     [](const TopLevelWindows&, const WindowRow& first, const WindowRow& second) {
                       return static_cast<int>(first.record.title.Text().size()) -
                              static_cast<int>(second.record.title.Text().size());
                     }});
  SortStates states(columns.size());
  for (int column : {5, 4, 4, 5, 5}) {
    std::uint8_t& state = SortStateForColumn(states, column);
    state = NextSortState(state);
  }
  EXPECT_EQ(states, (SortStates{0, 0, 0, 0, 2, 1}));
  EXPECT_EQ(Sorted(columns, 5, states), (std::vector<std::u16string>{u"*****", u"*****", u"******", u"******"}));
  EXPECT_EQ(Sorted(columns, 4, states), (std::vector<std::u16string>{u"not responding", u"minimized", u"hidden", u""}));
}

}  // namespace
}  // namespace zarvik
