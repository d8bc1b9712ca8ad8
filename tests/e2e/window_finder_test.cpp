// The window finder from the user's side: its target dragged with the real pointer (through the X server)
// onto the windows of another program and onto Zarvik itself.
#include <gtest/gtest.h>

#include "driver.h"

#include <string>
#include <vector>

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;

HWND FinderOf(const Zarvik& zarvik) {
  HWND finder = FindChild(zarvik.MainWindow(), "TWindowFinder");
  if (!finder) throw std::runtime_error("zarvik's main window has no window finder");
  return finder;
}

POINT CentreOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A point of the window's client area, as fractions of its size.
POINT InClient(HWND window, double x, double y) {
  RECT client;
  GetClientRect(window, &client);
  POINT point{static_cast<LONG>(client.right * x), static_cast<LONG>(client.bottom * y)};
  ClientToScreen(window, &point);
  return point;
}

HWND OwnedPopupOf(HWND owner) {
  for (HWND window : TopLevelWindowsOf(WindowProcessId(owner)))
    if (GetWindow(window, GW_OWNER) == owner) return window;
  throw std::runtime_error("the fixture window has no owned pop-up");
}

// The row is the only one selected, focused, and lies inside the list's visible area.
void ExpectSelectedAndVisible(const Zarvik& zarvik, HWND window, const char* what) {
  SCOPED_TRACE(what);
  RemoteListView list = zarvik.List();
  int row = -1;
  ASSERT_TRUE(WaitUntil([&] {
    row = RowOf(list.Rows(), window);
    return row >= 0 && list.Selected() == std::vector<int>{row};
  })) << "the window's row alone selected";
  EXPECT_EQ(list.Focused(), row);
  RECT item = list.ItemRect(row), visible;
  GetClientRect(list.Window(), &visible);
  MapWindowPoints(list.Window(), nullptr, reinterpret_cast<POINT*>(&visible), 2);
  EXPECT_GE(item.top, visible.top) << "scrolled into view";
  EXPECT_LE(item.bottom, visible.bottom) << "scrolled into view";
  EXPECT_EQ(GetForegroundWindow(), zarvik.MainWindow()) << "the window pointed at is not activated";
}

TEST(WindowFinder, DroppedOnAWindowOrItsChildOrOwnedPartSelectsItsRowWithoutActivatingIt) {
  // Many hidden windows before it in the list, so that its row starts out of view.
  Fixture fixture({.windows = {{"finder target", "ZvFinderTarget", Mode::parts}}, .count = 120, .countHidden = true});
  HWND target = fixture.Windows()[0];
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  HWND finder = FinderOf(zarvik);
  const std::string count = zarvik.CountText();

  struct Case {
    const char* name;
    POINT drop;
  } cases[] = {
      {"the window itself", InClient(target, 0.5, 0.2)},
      {"its child control", CentreOf(ChildWindows(target).at(0))},
      {"its owned pop-up without a title", CentreOf(OwnedPopupOf(target))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zarvik.List().Select({0});
    // On the way the finder names the window under the pointer in the count's place.
    DragPointer(finder, CentreOf(finder), {InClient(zarvik.MainWindow(), 0.5, 0.5), c.drop}, false);
    EXPECT_TRUE(WaitUntil([&] { return zarvik.CountText() == "finder target"; })) << zarvik.CountText();
    // The outline, a window of Zarvik's own, lies on the row's window.
    RECT targetRect;
    GetWindowRect(target, &targetRect);
    EXPECT_TRUE(WaitUntil([&] {
      HWND frame = FindWindowW(L"TFinderFrame", nullptr);
      RECT rect;
      return frame && IsWindowVisible(frame) && GetWindowRect(frame, &rect) && EqualRect(&rect, &targetRect) &&
             WindowProcessId(frame) == zarvik.process().Id();
    })) << "the window is outlined";
    ASSERT_TRUE(ReleasePointerButton(finder));
    EXPECT_FALSE(IsWindowVisible(FindWindowW(L"TFinderFrame", nullptr))) << "the outline goes with the drag";
    ExpectSelectedAndVisible(zarvik, target, c.name);
    EXPECT_EQ(zarvik.CountText(), count) << "the count back in its place";
  }

  // A row the filter hides: the filter is cleared and the row shown.
  BringToForeground(zarvik.MainWindow());
  PressKeys({VK_CONTROL, 'F'});
  ASSERT_TRUE(WaitUntil([&] {
    GUITHREADINFO info{sizeof(info)};
    GetGUIThreadInfo(GetWindowThreadProcessId(zarvik.MainWindow(), nullptr), &info);
    return info.hwndFocus == zarvik.FilterField();
  })) << "Ctrl+F";
  TypeText(L"nothing here zq");
  ASSERT_TRUE(WaitUntil([&] { return zarvik.List().Count() == 0; })) << "the filter hides every row";
  DragPointer(finder, CentreOf(finder), {InClient(target, 0.5, 0.2)});
  ExpectSelectedAndVisible(zarvik, target, "hidden by the filter");
  EXPECT_EQ(ControlTextUtf8(zarvik.FilterField()), "") << "the filter cleared";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(WindowFinder, ReleasedOverZarvikOrAWindowWithoutARowOrCancelledWithEscChangesNothing) {
  // The second window has no title, and so no row.
  Fixture fixture({.windows = {{"finder bystander", "ZvFinderBystander"}, {"", "ZvFinderUntitled"}}});
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  HWND finder = FinderOf(zarvik);
  RemoteListView list = zarvik.List();
  const int row = ListedRowOf(list.Rows(), fixture.Windows()[0]);
  list.Select({row});
  const std::string count = zarvik.CountText();

  DragPointer(finder, CentreOf(finder), {InClient(fixture.Windows()[0], 0.5, 0.5), InClient(list.Window(), 0.5, 0.5)});
  EXPECT_TRUE(WaitUntil([&] { return zarvik.CountText() == "Zarvik itself: nothing selected"; })) << zarvik.CountText();
  EXPECT_EQ(list.Selected(), std::vector<int>{row}) << "released over Zarvik: the selection stays";
  EXPECT_TRUE(WaitUntil([&] { return zarvik.CountText() == count; }, milliseconds(5000))) << "the count back";

  DragPointer(finder, CentreOf(finder), {InClient(fixture.Windows()[1], 0.5, 0.5)});
  EXPECT_TRUE(WaitUntil([&] { return zarvik.CountText() == "No row for that window"; })) << zarvik.CountText();
  EXPECT_EQ(list.Selected(), std::vector<int>{row}) << "released over a window without a row: the selection stays";
  EXPECT_TRUE(WaitUntil([&] { return zarvik.CountText() == count; }, milliseconds(5000))) << "the count back";

  list.Select({});
  // The untitled window covers the middle of the other: a point left of it.
  DragPointer(finder, CentreOf(finder), {InClient(fixture.Windows()[0], 0.08, 0.5)}, false);
  EXPECT_TRUE(WaitUntil([&] { return zarvik.CountText() == "finder bystander"; })) << zarvik.CountText();
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return zarvik.CountText() == count; })) << "Esc ends the drag";
  // The drag given up, the release may go to the window under the pointer: it is not waited for long.
  ReleasePointerButton(finder, milliseconds(500));
  Sleep(300);
  EXPECT_TRUE(list.Selected().empty()) << "a cancelled drag selects nothing";
  EXPECT_TRUE(zarvik.process().Running()) << "Esc in the drag does not close";
  EXPECT_NE(GetForegroundWindow(), fixture.Windows()[0]) << "the window under the pointer is not activated";
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
