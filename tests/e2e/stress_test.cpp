// The program under windows that come, go and change their titles while it lists, sorts, hides and shows.
#include <gtest/gtest.h>

#include "driver.h"

namespace zarvik::e2e {
namespace {

std::string Key(const ListRow& row, int column) {
  return column == 0 ? row.title : column == 1 ? row.className : row.handleText;
}

// Compares neighbours by the user's collation, as lstrcmpA does. Equal keys pass, and so does a
// list of no rows or one.
bool SortedAscending(const std::vector<ListRow>& rows, int column) {
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (lstrcmpA(Key(rows[i - 1], column).c_str(), Key(rows[i], column).c_str()) > 0) return false;
  return true;
}

// The prefix matches in any letter case and at least one more character must follow: "Fixture1"
// counts, "fixture" alone does not.
bool IsChurnRow(const ListRow& row) { return row.className.size() > 7 && lstrcmpiA(row.className.substr(0, 7).c_str(), "fixture") == 0; }

TEST(Stress, ListingAndSortingWhileWindowsChurn) {
  Fixture churn({.churn = true});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  HWND refresh = zarvik.Button("&Refresh");
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ClickButton(refresh);
    // Twelve rounds take columns 0, 1 and 2 in turn, four times each.
    int column = round % 3;
    // After a Refresh the first click on any header sorts ascending.
    list.ClickHeader(column);
    std::vector<ListRow> rows;
    EXPECT_TRUE(WaitUntil([&] {
      // Read anew at each poll, so the checks after the wait see the same snapshot that was found
      // sorted.
      rows = list.Rows();
      return SortedAscending(rows, column);
    })) << "column " << column << " not sorted";
    for (const ListRow& row : rows) EXPECT_EQ(RowDefect(row), "") << row.title << " / " << row.className;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), IsChurnRow));
  }
  EXPECT_TRUE(zarvik.process().Running());
  EXPECT_EQ(FindDialogOf(zarvik.process().Id()), nullptr) << "a message box appeared";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(Stress, HideAndShowWhileWindowsChurn) {
  Fixture churn({.churn = true});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  for (int round = 0; round < 8; ++round) {
    ClickButton(zarvik.Button("&Refresh"));
    std::vector<ListRow> rows = list.Rows();
    std::vector<int> churnRows;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (IsChurnRow(rows[i])) churnRows.push_back(static_cast<int>(i));
    // With nothing to select, Hide and Show would prove nothing, so the test stops here.
    ASSERT_FALSE(churnRows.empty());
    // Only churn rows are selected, which keeps Hide off the other windows on the desktop.
    list.Select(churnRows);
    ClickButton(zarvik.Button("&Hide"));
    ClickButton(zarvik.Button("&Show"));
    // Compared with the rows read after Refresh: Hide and Show must not change the number of rows,
    // even when windows come or go meanwhile.
    EXPECT_EQ(list.Count(), static_cast<int>(rows.size()));
  }
  EXPECT_TRUE(zarvik.process().Running());
  EXPECT_EQ(FindDialogOf(zarvik.process().Id()), nullptr) << "a message box appeared";
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
