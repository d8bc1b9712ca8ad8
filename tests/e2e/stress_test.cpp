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

bool IsChurnRow(const ListRow& row) {
  return row.className.size() > 7 && lstrcmpiA(row.className.substr(0, 7).c_str(), "fixture") == 0;
}

TEST(Stress, ListingAndSortingWhileWindowsChurn) {
  Fixture churn({.churn = true});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  HWND refresh = zarvik.Button("&Refresh");
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ClickButton(refresh);
    int column = round % 3;
    // After a Refresh the first click on any header sorts ascending.
    list.ClickHeader(column);
    std::vector<ListRow> rows;
    EXPECT_TRUE(WaitUntil([&] {
      rows = list.Rows();
      return SortedAscending(rows, column);
    })) << "column "
        << column << " not sorted";
    for (const ListRow& row : rows) EXPECT_EQ(RowDefect(row), "") << row.title << " / " << row.className;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), IsChurnRow));
  }
  EXPECT_TRUE(zarvik.process().Running());
  EXPECT_EQ(FindDialogOf(zarvik.process().Id()), nullptr) << "a message box appeared";
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Windows that stay beside the churn are selected too: a churn window may be destroyed before a Hide
// that missed it shows, a steady one may not.
TEST(Stress, HideAndShowWhileWindowsChurn) {
  Fixture churn({.churn = true});
  std::vector<FixtureWindow> steadyWindows;
  for (int i = 0; i < 8; ++i) steadyWindows.push_back({"steady " + std::to_string(i), "SteadyStress"});
  Fixture steady({.windows = steadyWindows});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ClickButton(zarvik.Button("&Refresh"));
    std::vector<ListRow> rows = list.Rows();
    std::vector<int> selected;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (IsChurnRow(rows[i]) || rows[i].className == "SteadyStress") selected.push_back(static_cast<int>(i));
    ASSERT_GT(selected.size(), steady.Windows().size()) << "no churn rows";
    list.Select(selected);
    std::vector<HWND> windows;
    for (int row : selected)
      windows.push_back(reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoul(rows[row].handleText, nullptr, 16))));
    // Every selected window is hidden, then shown again; a churn window may be destroyed meanwhile.
    auto each = [&](bool visible) {
      for (HWND window : windows)
        if (IsWindow(window) && StateOf(window).visible != visible) return false;
      return true;
    };
    ClickButton(zarvik.Button("&Hide"));
    EXPECT_TRUE(WaitUntil([&] { return each(false); })) << "a selected window was not hidden";
    ClickButton(zarvik.Button("&Show"));
    EXPECT_TRUE(WaitUntil([&] { return each(true); })) << "a selected window was not shown";
    for (HWND window : steady.Windows()) EXPECT_TRUE(StateOf(window).visible) << WindowTextUtf8(window);
    EXPECT_EQ(list.Count(), static_cast<int>(rows.size()));
  }
  EXPECT_TRUE(zarvik.process().Running());
  EXPECT_EQ(FindDialogOf(zarvik.process().Id()), nullptr) << "a message box appeared";
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
