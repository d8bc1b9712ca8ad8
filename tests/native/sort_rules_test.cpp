/*
 * Pins down how clicks on the list's column headers turn into an order of rows. SortStateForColumn
 * picks the state that a column keeps in SortStates, NextSortState advances it, SortFactor turns
 * it into 1 or -1, and SortCompare orders two records by it. Two numberings are in use: header
 * columns count from 0, while the data value given to SortFactor and SortCompare is one lower.
 */
#include "ui/sort_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_top_level_windows.h"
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

// Column numbers out of range still yield a field: -5 falls to the title and 7 to the state.
TEST(SortStateForColumn, PicksTitleClassHandleProcessOrState) {
  struct Case {
    int column;
    std::uint8_t SortStates::*state;
  } cases[] = {
      {-5, &SortStates::titleOrder}, {0, &SortStates::titleOrder},  {1, &SortStates::classOrder},
      {2, &SortStates::handleOrder}, {3, &SortStates::processOrder}, {4, &SortStates::stateOrder},
      {7, &SortStates::stateOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    SortStates states;
    // Addresses are compared because callers advance the state through the returned reference. A
    // copy, or another field holding the same number, could pass a comparison of values.
    EXPECT_EQ(&SortStateForColumn(states, c.column), &(states.*c.state));
  }
}

TEST(SortStateForColumn, ClicksAdvanceOnlyTheClickedColumn) {
  SortStates states;
  // titleOrder goes from 0 to 1 to 2, classOrder from 0 to 1.
  for (int column : {0, 1, 0}) {
    std::uint8_t& state = SortStateForColumn(states, column);
    state = NextSortState(state);
  }
  // Title, Class, Title: the third click sorts by title descending although Class came between.
  EXPECT_EQ(states.titleOrder, 2);
  EXPECT_EQ(states.classOrder, 1);
  EXPECT_EQ(states.handleOrder, 0);
  EXPECT_EQ(SortFactor(-1, states), -1);
}

// Data -1 and below reads titleOrder, 0 classOrder, 1 handleOrder, 2 processOrder, 3 and above
// stateOrder. State 1 gives 1, while 0 gives -1 just as 2 does. With data 2 and states 1, 1, 1, 2,
// 1 the factor is -1, since only the fourth state counts.
TEST(SortFactor, IsAscendingOnlyForTheDataColumnsAscendingState) {
  struct Case {
    int data;
    SortStates states;
    int factor;
  } cases[] = {
      {-1, {1, 0, 0}, 1},  {-1, {2, 1, 1}, -1}, {-1, {0, 1, 1}, -1}, {-7, {1, 2, 2}, 1},
      {0, {0, 1, 0}, 1},   {0, {1, 2, 1}, -1},  {0, {1, 0, 1}, -1},  {1, {0, 0, 1}, 1},
      {1, {1, 1, 2}, -1},  {1, {1, 1, 0}, -1},  {2, {1, 1, 1, 0, 1}, -1}, {2, {0, 0, 0, 1, 0}, 1},
      {2, {1, 1, 1, 2, 1}, -1}, {3, {1, 1, 1, 1, 0}, -1}, {3, {0, 0, 0, 0, 1}, 1}, {5, {1, 1, 1, 1, 2}, -1},
  };
  for (const Case& c : cases) {
    // The states are bytes, which a stream would print as characters, hence the conversions to
    // int.
    SCOPED_TRACE(testing::Message() << "data " << c.data << ", states " << int(c.states.titleOrder)
                                    << int(c.states.classOrder) << int(c.states.handleOrder)
                                    << int(c.states.processOrder) << int(c.states.stateOrder));
    EXPECT_EQ(SortFactor(c.data, c.states), c.factor);
  }
}

// The list's rows after a header sort for the column index with these states, through the fake's collation.
std::vector<std::u16string> SortedColumn(int column, const SortStates& states) {
  std::vector<WindowRecord> rows = {{{u"banana", "banana"}, {u"ClassB", "ClassB"}, "00000003"},
                                    {{u"Apple", "Apple"}, {u"classA", "classA"}, "00000001"},
                                    {{u"apple", std::nullopt}, {u"ClassC", "ClassC"}, "00000010"},
                                    {{u"Cherry", "Cherry"}, {u"ClassA", std::nullopt}, "00000002"}};
  FakeTopLevelWindows windows;
  const int data = column - 1;
  // Equal rows must compare false both ways for std::sort, so only a negative result means before.
  // The sort is not stable: that apple and Apple come out in a fixed order rests on the collation
  // telling them apart.
  std::sort(rows.begin(), rows.end(), [&](const WindowRecord& first, const WindowRecord& second) {
    return SortCompare(windows, data, states, first, second) < 0;
  });
  std::vector<std::u16string> texts;
  for (const WindowRecord& row : rows) texts.push_back(ColumnText(row, column));
  return texts;
}

TEST(SortCompare, OrdersTheColumnByThePlatformsCollationAscendingOrDescending) {
  struct Case {
    const char* name;
    int column;
    SortStates states;
    std::vector<std::u16string> order;
  } cases[] = {
      // Byte order would put "Apple" and "Cherry" first: the collation is the platform's, of the texts
      // shown, whether or not they have ANSI forms.
      {"title ascending", 0, {1, 0, 0}, {u"apple", u"Apple", u"banana", u"Cherry"}},
      {"title descending", 0, {2, 1, 1}, {u"Cherry", u"banana", u"Apple", u"apple"}},
      {"title not yet sorted", 0, {0, 1, 1}, {u"Cherry", u"banana", u"Apple", u"apple"}},
      {"class ascending", 1, {2, 1, 2}, {u"classA", u"ClassA", u"ClassB", u"ClassC"}},
      {"class descending", 1, {1, 2, 1}, {u"ClassC", u"ClassB", u"ClassA", u"classA"}},
      {"handle ascending", 2, {2, 2, 1}, {u"00000001", u"00000002", u"00000003", u"00000010"}},
      {"handle descending", 2, {1, 1, 2}, {u"00000010", u"00000003", u"00000002", u"00000001"}},
  };
  // In each case the states of the other two columns would give the opposite factor, so reading
  // the wrong one reverses the rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SortedColumn(c.column, c.states), c.order);
  }
}

}  // namespace
}  // namespace zarvik
