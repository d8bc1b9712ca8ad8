// The main window from the user's side: layout, keyboard, menus, closing.
#include <gtest/gtest.h>

#include "driver.h"

#include <commctrl.h>

#include <stdexcept>

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;

// Gives the whole window, frame included, in the client coordinates of relativeTo. MapWindowPoints
// takes the RECT as two points, its top left and bottom right corners.
RECT ClientRectOf(HWND window, HWND relativeTo) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, relativeTo, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The button panel: the child of the main window that holds the buttons.
HWND ButtonPanel(const Zarvik& zarvik) { return GetParent(zarvik.Button("&Close")); }

// GetFocus would only see this thread's own input state, so the thread that owns the window is
// asked. The result may be any window of that thread, not just the one passed in. All fields but
// the size start as zero, so a failed call gives null.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{sizeof(info)};
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

// Clicks into the list and waits until the click has arrived, so that it cannot undo a later selection.
void FocusList(const RemoteListView& list) {
  // The click also selects or clears rows, depending on what lies at the centre, so FocusList has
  // to come before SelectRowsOf, never after it.
  ClickCentre(list.Window());
  if (!WaitUntil([&] { return FocusOf(list.Window()) == list.Window(); }))
    throw std::runtime_error("the list did not take the focus");
}

// Selects exactly the rows of the windows, which must be listed.
void SelectRowsOf(RemoteListView list, const std::vector<HWND>& windows) {
  // All row numbers come from one reading of the list; they hold only while it is neither sorted
  // nor refreshed.
  const std::vector<ListRow> listed = list.Rows();
  std::vector<int> rows;
  for (HWND window : windows) rows.push_back(ListedRowOf(listed, window));
  list.Select(rows);
}

TEST(MainWindowLayout, AtDesignSizeAndAfterResizing) {
  Zarvik zarvik;
  HWND main = zarvik.MainWindow();
  RECT outer = StateOf(main).rect;
  EXPECT_EQ(outer.right - outer.left, 910);
  EXPECT_EQ(outer.bottom - outer.top, 330);
  EXPECT_NEAR((outer.left + outer.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred";
  EXPECT_NEAR((outer.top + outer.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  HWND panel = ButtonPanel(zarvik);
  HWND list = zarvik.List().Window();
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    RECT client;
    GetClientRect(main, &client);
    RECT panelRect = ClientRectOf(panel, main);
    EXPECT_EQ(panelRect.left, 0);
    EXPECT_EQ(panelRect.right, 97);
    EXPECT_EQ(panelRect.top, 0);
    EXPECT_EQ(panelRect.bottom, client.bottom);
    RECT listRect = ClientRectOf(list, main);
    EXPECT_EQ(listRect.left, 97);
    EXPECT_EQ(listRect.right, client.right);
    EXPECT_EQ(listRect.bottom, client.bottom);
    // The filter field takes its height from the list, across the list's width, its count at the right.
    RECT strip = ClientRectOf(GetParent(zarvik.FilterField()), main);
    EXPECT_EQ(strip.left, 97);
    EXPECT_EQ(strip.right, client.right);
    EXPECT_EQ(strip.top, 0);
    EXPECT_EQ(strip.bottom, 23);
    EXPECT_EQ(listRect.top, strip.bottom);
    RECT field = ClientRectOf(zarvik.FilterField(), main);
    EXPECT_EQ(field.left, 97);
    EXPECT_EQ(field.right, client.right - 200);
    // The count stays in its place when its text changes (the listing set it).
    RECT count = ClientRectOf(FindChild(GetParent(zarvik.FilterField()), "Static"), main);
    EXPECT_EQ(count.left, field.right);
    EXPECT_EQ(count.right, client.right);
    EXPECT_EQ(count.top, 0);
    EXPECT_EQ(count.bottom, 23);
    struct Expected {
      const char* caption;
      int top;
    };
    for (Expected button : {Expected{"&Hide", 36}, {"&Show", 76}, {"&Refresh", 156}, {"&Close", 240}}) {
      RECT rect = ClientRectOf(zarvik.Button(button.caption), panel);
      EXPECT_EQ(rect.left, 8) << button.caption;
      EXPECT_EQ(rect.top, button.top) << button.caption;
      EXPECT_EQ(rect.right - rect.left, 75) << button.caption;
      EXPECT_EQ(rect.bottom - rect.top, 25) << button.caption;
    }
  };
  // The client area is what the system's frame, caption and one line of menu bar leave of the design's
  // outer size (Wine 8 leaves 284 pixels of its height, Wine 10 277).
  RECT client;
  GetClientRect(main, &client);
  RECT nonClient{};
  AdjustWindowRectEx(&nonClient, static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE)), GetMenu(main) != nullptr,
                     static_cast<DWORD>(GetWindowLongW(main, GWL_EXSTYLE)));
  EXPECT_EQ(client.right, 910 - (nonClient.right - nonClient.left)) << "the client width at design size";
  EXPECT_EQ(client.bottom, 330 - (nonClient.bottom - nonClient.top)) << "the client height at design size";
  EXPECT_EQ(ClientRectOf(zarvik.Button("&Close"), panel).bottom, 265);
  check("design size");

  SetWindowPos(main, nullptr, 0, 0, 800, 500, SWP_NOMOVE | SWP_NOZORDER);
  WaitUntil([&] { return ClientRectOf(list, main).right > 600; });
  check("enlarged");
  SetWindowPos(main, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  WaitUntil([&] { return ClientRectOf(list, main).right < 400; });
  check("shrunk");
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowList, ColumnsAndSettings) {
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  ASSERT_EQ(list.HeaderItemCount(), 5);
  // Together 770 pixels, which is what the list must have room for below.
  const int widths[] = {220, 150, 90, 150, 160};
  const char* const captions[] = {"Title", "Class", "Handle", "Process", "State"};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(SendMessageW(list.Window(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0), widths[column]);
    EXPECT_EQ(list.ColumnCaptionUtf8(column), captions[column]);
  }
  // Every column is shown whole beside the button panel, the list's vertical scroll bar included.
  RECT header{};
  GetClientRect(list.Window(), &header);
  // A scroll bar already on show is no longer part of the client width, so nothing is taken off
  // for it. Otherwise its width is reserved, so that the columns still fit once the list grows
  // long enough to need one.
  int scrollBar = (GetWindowLongW(list.Window(), GWL_STYLE) & WS_VSCROLL) ? 0 : GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_GE(header.right - scrollBar, list.HeaderItemRect(4).right - list.HeaderItemRect(0).left)
      << "the list's client width against the columns' right edge";
  LONG style = GetWindowLongW(list.Window(), GWL_STYLE);
  // The view type is a value within the mask, not a flag of its own, so it has to be compared
  // whole.
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_SHOWSELALWAYS) << "the selection stays visible without the focus";
  EXPECT_FALSE(style & LVS_SINGLESEL);
  EXPECT_FALSE(style & LVS_EDITLABELS);
  EXPECT_FALSE(style & LVS_SORTASCENDING);
  // List view extended styles are the control's own and are read by message, not through
  // GWL_EXSTYLE.
  EXPECT_TRUE(SendMessageW(list.Window(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowClose, EveryRouteEndsTheProgramWithExitCodeZero) {
  struct Route {
    const char* name;
    std::function<void(Zarvik&)> close;
  };
  const Route routes[] = {
      {"close box", [](Zarvik& zarvik) { PostMessageW(zarvik.MainWindow(), WM_CLOSE, 0, 0); }},
      {"Close button", [](Zarvik& zarvik) { ClickButton(zarvik.Button("&Close")); }},
      {"application window closed",
       [](Zarvik& zarvik) { PostMessageW(GetWindow(zarvik.MainWindow(), GW_OWNER), WM_CLOSE, 0, 0); }},
      {"File > Close",
       [](Zarvik& zarvik) {
         // "Close" has no mnemonic: it is the last item.
         OpenMenu(zarvik.MainWindow(), 'F');
         PressKey(VK_UP);
         PressKey(VK_RETURN);
       }},
      {"system menu Close",
       [](Zarvik& zarvik) {
         OpenSystemMenu(zarvik.MainWindow());
         PressKey('C');
       }},
      {"Esc with the list focused",
       [](Zarvik& zarvik) {
         FocusList(zarvik.List());
         PressKey(VK_ESCAPE);
       }},
      {"Alt+C",
       [](Zarvik& zarvik) {
         BringToForeground(zarvik.MainWindow());
         WakeInput();
         PressKeys({VK_MENU, 'C'});
       }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    Zarvik zarvik;
    route.close(zarvik);
    EXPECT_EQ(zarvik.process().WaitForExit(), std::optional<DWORD>(0));
  }
}

TEST(MainWindowKeyboard, ShiftEscDoesNotClose) {
  Zarvik zarvik;
  FocusList(zarvik.List());
  PressKeys({VK_SHIFT, VK_ESCAPE});
  // An empty optional means that the program is still running. An exit with code 0 would be a
  // filled optional, which counts as true and fails here.
  EXPECT_FALSE(zarvik.process().WaitForExit(milliseconds(1000)));
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowKeyboard, AltHPressesHideAndDoesNotOpenHelp) {
  Fixture fixture({.windows = {{"hide me by keyboard", "KeyboardTarget"}}});
  Zarvik zarvik;
  SelectRowsOf(zarvik.List(), fixture.Windows());
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  PressKeys({VK_MENU, 'H'});
  EXPECT_TRUE(WaitUntil([&] { return !StateOf(fixture.Windows()[0]).visible; }));
  // Checked only after the window has vanished, when the key is known to have been handled.
  EXPECT_EQ(OpenMenuOf(zarvik.process().Id()), nullptr) << "the Help menu stays closed";

  // The hidden window's row is still listed and selected, so Show acts on the same window without
  // a new selection.
  PressKeys({VK_MENU, 'S'});
  EXPECT_TRUE(WaitUntil([&] { return StateOf(fixture.Windows()[0]).visible; })) << "Alt+S shows";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowKeyboard, AltFAndAltEOpenTheirMenus) {
  Zarvik zarvik;
  for (WORD key : {'F', 'E'}) {
    SCOPED_TRACE(static_cast<char>(key));
    BringToForeground(zarvik.MainWindow());
    WakeInput();
    PressKeys({VK_MENU, key});
    EXPECT_TRUE(WaitUntil([&] { return OpenMenuOf(zarvik.process().Id()) != nullptr; }));
    PressKey(VK_ESCAPE);
    // The first Esc closes the drop-down menu, the second leaves the menu bar. Neither may reach
    // the window itself, where Esc ends the program.
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return OpenMenuOf(zarvik.process().Id()) == nullptr; }));
    EXPECT_TRUE(zarvik.process().Running()) << "Esc closed the menu, not the program";
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowKeyboard, TabVisitsTheButtonsThenTheFilterThenTheList) {
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  FocusList(zarvik.List());
  std::vector<HWND> expected = {zarvik.Button("&Hide"),  zarvik.Button("&Show"), zarvik.Button("&Refresh"),
                                zarvik.Button("&Close"), zarvik.FilterField(),   zarvik.List().Window()};
  auto focused = [&] { return FocusOf(zarvik.MainWindow()); };
  for (std::size_t step = 0; step < expected.size(); ++step) {
    PressKey(VK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return focused() == expected[step]; }, milliseconds(2000))) << step;
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowKeyboard, TheFocusComesBackWhereItWasWhenTheWindowIsActivatedAgain) {
  Fixture fixture({.windows = {{"takes the activation", "FocusThief"}}});
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  FocusList(zarvik.List());
  HWND list = zarvik.List().Window();
  // Another process's window takes the activation, so the program has to restore the focus by
  // itself when it becomes active again.
  BringToForeground(fixture.Windows()[0]);
  // Back as the user comes back, by a click on the title bar.
  ClickTitleBar(zarvik.MainWindow());
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(list) == list; }, milliseconds(2000))) << "the list, not the first button";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowKeyboard, BareLettersAndEnterDoNothingButPressTheFocusedButton) {
  Fixture fixture({.windows = {{"letters target", "LettersTarget"}}});
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  // The focusing click comes first, because it would change the selection made on the next line.
  FocusList(zarvik.List());
  SelectRowsOf(zarvik.List(), fixture.Windows());
  PressKey(VK_TAB);  // from the list on to the first button, Hide
  for (WORD key : {'C', 'S', 'R', 'H'}) PressKey(key);
  // Nothing visible is expected to happen, so there is no condition to wait for; the pause gives a
  // wrong reaction time to show.
  Sleep(300);
  EXPECT_TRUE(zarvik.process().Running()) << "a bare C does not press Close";
  EXPECT_TRUE(StateOf(fixture.Windows()[0]).visible) << "a bare H does not press Hide";
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !StateOf(fixture.Windows()[0]).visible; })) << "Enter presses Hide";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowMenus, RightClickOpensThePopUpOnTheListOnly) {
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  RECT panel = StateOf(ButtonPanel(zarvik)).rect;
  // 10 pixels below the panel's top is above the first button, which starts at 36, so the click
  // meets the bare panel.
  ClickAt({panel.left + 40, panel.top + 10}, true);
  Sleep(500);
  EXPECT_EQ(OpenMenuOf(zarvik.process().Id()), nullptr) << "the button panel has no pop-up menu";

  ClickCentre(zarvik.List().Window(), true);
  EXPECT_TRUE(WaitUntil([&] { return OpenMenuOf(zarvik.process().Id()) != nullptr; }));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return OpenMenuOf(zarvik.process().Id()) == nullptr; }));
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowList, RefreshAndItemResetListAgain) {
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  auto listed = [&](HWND window) { return RowOf(list.Rows(), window) >= 0; };
  // Created after the program has started, so its window cannot be in the first listing.
  Fixture fixture({.windows = {{"arrived after start", "LateArrival"}}});
  EXPECT_FALSE(listed(fixture.Windows()[0])) << "the list is a snapshot";
  ChooseMenuItem(zarvik.MainWindow(), 'E', 'R');
  EXPECT_TRUE(WaitUntil([&] { return listed(fixture.Windows()[0]); })) << "Item Reset lists again";
  SetWindowTextA(fixture.Windows()[0], "renamed after Item Reset");
  ClickButton(zarvik.Button("&Refresh"));
  int row = RowOf(list.Rows(), fixture.Windows()[0]);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list.Rows()[static_cast<std::size_t>(row)].title, "renamed after Item Reset");

  SetWindowTextA(fixture.Windows()[0], "renamed before Alt+R");
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  PressKeys({VK_MENU, 'R'});
  EXPECT_TRUE(WaitUntil([&] {
    int now = RowOf(list.Rows(), fixture.Windows()[0]);
    // While the list is being filled again the row may be absent, and -1 must not be used as an
    // index.
    return now >= 0 && list.Rows()[static_cast<std::size_t>(now)].title == "renamed before Alt+R";
  })) << "Alt+R presses Refresh";
  EXPECT_EQ(OpenMenuOf(zarvik.process().Id()), nullptr) << "and opens no menu";
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Each button's hint, as the tool tip shows it when the mouse rests on the button.
TEST(MainWindowLook, EachButtonShowsItsHint) {
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  struct Hint {
    const char* button;
    const char* text;
  };
  for (Hint hint : {Hint{"&Hide", "ウィンドウを非表示にする"}, Hint{"&Show", "ウィンドウを表示する"},
                    Hint{"&Refresh", "Windowリストの再表示"}, Hint{"&Close", "閉じる"}}) {
    SCOPED_TRACE(hint.button);
    RECT button = StateOf(zarvik.Button(hint.button)).rect;
    SetCursorPos(button.left + 10, button.top + 10);
    SetCursorPos(button.left + 12, button.top + 12);
    std::string shown;
    EXPECT_TRUE(WaitUntil([&] {
      for (HWND window : TopLevelWindowsOf(zarvik.process().Id())) {
        char name[64] = {};
        GetClassNameA(window, name, 64);
        if (IsWindowVisible(window) && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0) shown = ControlTextUtf8(window);
      }
      return shown == hint.text;
    })) << "the tool tip shows \""
        << shown << "\"";
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(MainWindowLook, ScreenshotsOfTheWindowAndOfAHint) {
  Fixture fixture({.windows = {{"first sample", "ShotSample"}, {"second sample", "ShotSample"}}});
  Zarvik zarvik;
  SelectRowsOf(zarvik.List(), {fixture.Windows()[1]});
  std::string folder = ScratchFolder("screenshots");
  // Taken before the pointer is moved onto the button, so that the hint does not cover part of the
  // window.
  SaveScreenshot(folder + "\\main_window.bmp", zarvik.MainWindow());

  BringToForeground(zarvik.MainWindow());
  RECT hide = StateOf(zarvik.Button("&Hide")).rect;
  SetCursorPos(hide.left + 10, hide.top + 10);
  SetCursorPos(hide.left + 12, hide.top + 12);
  // The lambda states its return type because it returns either an HWND or nullptr, which could
  // not be deduced as one type.
  HWND tip = WaitForWindow(
      [&]() -> HWND {
        for (HWND window : TopLevelWindowsOf(zarvik.process().Id())) {
          char name[64] = {};
          GetClassNameA(window, name, 64);
          if (IsWindowVisible(window) && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0) return window;
        }
        return nullptr;
      },
      "the Hide button's tool tip");
  // A window can count as visible before it has been fully drawn.
  Sleep(200);
  SaveScreenshot(folder + "\\hint.bmp");
  // Confirms that the hint had not timed out by the time the picture was taken.
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
