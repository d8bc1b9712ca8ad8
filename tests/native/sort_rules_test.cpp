#include "ui/sort_rules.h"

#include <gtest/gtest.h>

namespace zarvik {
namespace {

TEST(NextSortState, CyclesAscendingAndDescending) {
  struct Case {
    std::uint8_t state;
    std::uint8_t next;
  } cases[] = {{0, 1}, {1, 2}, {2, 1}, {3, 1}, {255, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(NextSortState(c.state), c.next);
  }
}

TEST(SortStateForColumn, PicksTitleClassOrHandle) {
  struct Case {
    int column;
    std::uint8_t SortStates::*state;
  } cases[] = {
      {-5, &SortStates::titleOrder}, {0, &SortStates::titleOrder},  {1, &SortStates::classOrder},
      {2, &SortStates::handleOrder}, {7, &SortStates::handleOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    SortStates states;
    EXPECT_EQ(&SortStateForColumn(states, c.column), &(states.*c.state));
  }
}

TEST(SortStateForColumn, ClicksAdvanceOnlyTheClickedColumn) {
  SortStates states;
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

TEST(SortFactor, IsAscendingOnlyForTheDataColumnsAscendingState) {
  struct Case {
    int data;
    SortStates states;
    int factor;
  } cases[] = {
      {-1, {1, 0, 0}, 1},  {-1, {2, 1, 1}, -1}, {-1, {0, 1, 1}, -1}, {-7, {1, 2, 2}, 1},
      {0, {0, 1, 0}, 1},   {0, {1, 2, 1}, -1},  {0, {1, 0, 1}, -1},  {1, {0, 0, 1}, 1},
      {1, {1, 1, 2}, -1},  {1, {1, 1, 0}, -1},  {2, {1, 1, 1}, -1},  {5, {1, 1, 1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "data " << c.data << ", states " << int(c.states.titleOrder)
                                    << int(c.states.classOrder) << int(c.states.handleOrder));
    EXPECT_EQ(SortFactor(c.data, c.states), c.factor);
  }
}

}  // namespace
}  // namespace zarvik
