#include "ui/main_window_win.h"

#include <imm.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "driver.h"
#include "error_box_answerer.h"
#include "fake_elevation.h"
#include "items/win_class.h"
#include "menu_entries.h"
#include "no_files.h"
#include "platform/text_win.h"
#include "platform/top_level_windows_win.h"
#include "test_windows.h"
#include "winlist/window_record.h"
#include "zarvik_version.h"

namespace zarvik {
namespace {

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Application.Initialize();
    Application.SetTitle("Zarvik");
  }
  void TearDown() override { Application.DestroyForms(); }
  NoFiles files;
  Win32TopLevelWindows topLevelWindows{HandleApplicationException};
  ListingReads listing{topLevelWindows};  // of the rows a test makes itself
  FakeElevation elevation;
  ProgramContext context{{}, files, topLevelWindows, elevation};
};

// The rows as any reader of the list gets them, through the driver's reader, in UTF-8.
std::vector<e2e::ListRow> Rows(HWND list) { return e2e::RemoteListView(list, GetCurrentProcess()).RowsUtf8(); }

// The window's row; null when the window is not listed.
const e2e::ListRow* RowFor(const std::vector<e2e::ListRow>& rows, HWND window) {
  const int row = e2e::RowOf(rows, window);
  return row < 0 ? nullptr : &rows[static_cast<std::size_t>(row)];
}

TEST_F(MainWindow, TheListingTakesEveryTitledTopLevelWindowButItsOwnAndTheInputMethodOnes) {
  struct Case {
    const char* name;
    const char* className;
    std::string title;
    bool visible;
    bool listed;
    std::string listedTitle;
  };
  const std::string longTitle(300, 'T');
  const Case cases[] = {
      {"visible", "ListedVisible", "a visible window", true, true, "a visible window"},
      {"hidden", "ListedHidden", "a hidden window", false, true, "a hidden window"},
      {"untitled", "ListedUntitled", "", true, false, ""},
      {"IME2 is not IME", "IME2", "input method look-alike", false, true, "input method look-alike"},
      {"long title", "ListedLong", longTitle, false, true, longTitle.substr(0, 255)},
      {"own title", "ListedOwnTitle", "Zarvik Ver " ZARVIK_VERSION, false, false, ""},
      {"own title in another case", "ListedOtherCase", "zarvik ver " ZARVIK_VERSION, false, true,
       "zarvik ver " ZARVIK_VERSION},
  };
  std::vector<HWND> windows;
  std::vector<OwnedWindow> ownedWindows;  // destroyed first, with a test that ends early too
  for (const Case& test : cases)
    windows.push_back(ownedWindows.emplace_back(MakeWindow(test.className, test.title, test.visible)).get());

  Application.CreateForm(Plovent1, context);
  std::vector<e2e::ListRow> rows = Rows(Plovent1->ListView1->Handle());
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const Case& test = cases[index];
    SCOPED_TRACE(test.name);
    const e2e::ListRow* row = RowFor(rows, windows[index]);
    ASSERT_EQ(row != nullptr, test.listed);
    if (!row) continue;
    EXPECT_EQ(row->title, test.listedTitle);
    EXPECT_EQ(row->className, test.className);
  }
  HWND inputMethod = ImmGetDefaultIMEWnd(windows[0]);
  ASSERT_NE(inputMethod, nullptr);
  EXPECT_EQ(RowFor(rows, inputMethod), nullptr) << "the thread's Default IME window";
  EXPECT_EQ(RowFor(rows, Application.Handle()), nullptr);
  EXPECT_EQ(RowFor(rows, Plovent1->Handle()), nullptr);
}

TEST_F(MainWindow, WithAnArgumentEveryListingIsRestrictedToTheItemList) {
  OwnedWindow namedOwned = MakeWindow("RestrictNamed", "named window", false);
  HWND named = namedOwned.get();
  OwnedWindow otherOwned = MakeWindow("RestrictOther", "other window", false);
  HWND other = otherOwned.get();
  WinClass::ItemList.emplace().AppendToLine("RestrictNamed,named window");
  WinClass::ItemList->EndLine();
  context.arguments = {"no such file.itm"};
  Application.CreateForm(Plovent1, context);
  std::vector<e2e::ListRow> rows = Rows(Plovent1->ListView1->Handle());
  EXPECT_NE(RowFor(rows, named), nullptr);
  EXPECT_EQ(RowFor(rows, other), nullptr);
  Plovent1->ItemReset1Click(nullptr);
  rows = Rows(Plovent1->ListView1->Handle());
  EXPECT_NE(RowFor(rows, named), nullptr);
  EXPECT_EQ(RowFor(rows, other), nullptr) << "Item Reset does not lift the restriction";
  WinClass::ItemList.reset();
  namedOwned.reset();
  otherOwned.reset();
}

// Windows titled through the Unicode functions, under the Western system (1252) and, in the Japanese
// pass, under 932.
class MainWindowTexts : public MainWindow {
 protected:
  MainWindowTexts() {
    for (const char* title : {"Мир", "Дом", "ＡＢＣ", "ABC", "🔴 Live", "Łódź", "Café"})
      windows.push_back(ownedWindows.emplace_back(MakeWindow("MainUnicode", title, false)).get());
  }
  // The titles of the listed windows among them, in UTF-8, sorted.
  std::vector<std::string> ListedTitles() {
    std::vector<std::string> titles;
    const std::vector<e2e::ListRow> rows = Rows(Plovent1->ListView1->Handle());
    for (HWND window : windows)
      if (const e2e::ListRow* row = RowFor(rows, window)) titles.push_back(row->title);
    std::sort(titles.begin(), titles.end());
    return titles;
  }
  std::vector<HWND> windows;
  std::vector<OwnedWindow> ownedWindows;  // destroyed first, with a test that ends early too
};

TEST_F(MainWindowTexts, TheListShowsTheRealTitlesAndAnItemLineNamesOnlyExactForms) {
  Application.CreateForm(Plovent1, context);
  const std::vector<e2e::ListRow> rows = Rows(Plovent1->ListView1->Handle());
  for (HWND window : windows) {
    const e2e::ListRow* row = RowFor(rows, window);
    ASSERT_NE(row, nullptr);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(row->title, WideToUtf8(title));
    EXPECT_EQ(row->className, "MainUnicode");
  }

  // What the ANSI functions give on a Western system, a Western letter, and "Мир" in 932.
  WinClass::ItemList.emplace();
  for (const char* line :
       {"MainUnicode,???", "MainUnicode,ABC", "MainUnicode,Caf\xE9", "MainUnicode,\x84\x4D\x84\x79\x84\x82"}) {
    WinClass::ItemList->AppendToLine(line);
    WinClass::ItemList->EndLine();
  }
  context.arguments = {"names.itm"};
  Plovent1->ItemReset1Click(nullptr);
  EXPECT_EQ(ListedTitles(),
            GetACP() == 932 ? (std::vector<std::string>{"ABC", "Мир"}) : (std::vector<std::string>{"ABC", "Café"}));
  WinClass::ItemList.reset();
}

// Counts the WM_GETTEXT messages that reach a window while it is installed.
class TextReadCounter {
 public:
  explicit TextReadCounter(HWND window) : window_(window) {
    // Set before the procedure is installed, because a message may arrive at once and Procedure
    // reaches the counter only through this pointer. Being static, it allows one counter at a
    // time.
    counter_ = this;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextReadCounter::Procedure)));
  }
  ~TextReadCounter() {
    // The reverse order of the constructor: the old procedure goes back first, so Procedure is no
    // longer called when the pointer becomes null.
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    counter_ = nullptr;
  }
  int reads = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXT) ++counter_->reads;
    // Everything is passed on, WM_GETTEXT too, so the window answers as it would without the
    // counter.
    return CallWindowProcW(counter_->previous_, window, message, wParam, lParam);
  }
  static inline TextReadCounter* counter_ = nullptr;
  HWND window_;
  WNDPROC previous_;
};

TEST_F(MainWindow, EachListingReadsTheApplicationTitleOnceHoweverManyWindowsItMeets) {
  std::vector<HWND> windows;
  std::vector<OwnedWindow> ownedWindows;  // destroyed first, with a test that ends early too
  for (int index = 0; index < 40; ++index)
    windows.push_back(
        ownedWindows.emplace_back(MakeWindow("ListedMany", "window " + std::to_string(index), false)).get());
  Application.CreateForm(Plovent1, context);
  {
    // Once as the title to leave out, once as the title of a window enumerated like any other.
    TextReadCounter counter(Application.Handle());
    Plovent1->RefreshBtnClick(nullptr);
    EXPECT_EQ(counter.reads, 2) << "Refresh";
    Plovent1->ItemReset1Click(nullptr);
    EXPECT_EQ(counter.reads, 4) << "Item Reset";
  }
  std::vector<e2e::ListRow> rows = Rows(Plovent1->ListView1->Handle());
  for (HWND window : windows) EXPECT_NE(RowFor(rows, window), nullptr);
  EXPECT_EQ(RowFor(rows, Application.Handle()), nullptr) << "the title read still leaves the program's own windows out";
  EXPECT_EQ(RowFor(rows, Plovent1->Handle()), nullptr);
}

// A menu's entries as the user sees them: the caption ("-" for a separator) and whether it can be chosen.
struct ShownEntry {
  std::string text;
  bool enabled;

  friend bool operator==(const ShownEntry&, const ShownEntry&) = default;
};

// GoogleTest finds this by the argument's type and uses it in failure messages, which then show
// captions and not raw bytes.
void PrintTo(const ShownEntry& entry, std::ostream* out) { *out << entry.text << (entry.enabled ? "" : " (disabled)"); }

std::vector<ShownEntry> EntriesOf(HMENU menu) {
  std::vector<ShownEntry> entries;
  for (const HeldEntry& entry : HeldEntries(menu))
    entries.push_back({entry.Separator() ? "-" : entry.text, entry.Enabled()});
  return entries;
}

TEST_F(MainWindow, TheMenusHoldEveryItemWithTheHelpItemsDisabled) {
  Application.CreateForm(Plovent1, context);
  HMENU bar = GetMenu(Plovent1->Handle());
  EXPECT_EQ(EntriesOf(bar), (std::vector<ShownEntry>{{"&File", true}, {"&Edit", true}, {"&Help", true}}));
  EXPECT_EQ(EntriesOf(GetSubMenu(bar, 0)), (std::vector<ShownEntry>{{"&Open Item", true},
                                                                    {"&Save Item", true},
                                                                    {"-", true},
                                                                    {"&Make Batch command", true},
                                                                    {"-", true},
                                                                    {"Run as &Administrator", true},
                                                                    {"Close", true}}));
  EXPECT_EQ(EntriesOf(GetSubMenu(bar, 1)), (std::vector<ShownEntry>{{"&Copy\tCtrl+C", true},
                                                                    {"Select &All\tCtrl+A", true},
                                                                    {"-", true},
                                                                    {"&Filter\tCtrl+F", true},
                                                                    {"-", true},
                                                                    {"Item &Reset", true}}));
  EXPECT_EQ(
      EntriesOf(GetSubMenu(bar, 2)),
      (std::vector<ShownEntry>{
          {"&Contents", false}, {"&Search for Help On...", false}, {"&How to Use Help", false}, {"&About...", true}}));
  EXPECT_EQ(EntriesOf(Plovent1->PopupMenu1->Handle()), (std::vector<ShownEntry>{{"&Open Item", true},
                                                                                {"&Save Item", true},
                                                                                {"Item &Reset", true},
                                                                                {"-", true},
                                                                                {"&Make Batch command", true},
                                                                                {"-", true},
                                                                                {"&Copy\tCtrl+C", true}}));
  EXPECT_EQ(Plovent1->ListView1->PopupMenu, Plovent1->PopupMenu1);
  EXPECT_EQ(Plovent1->Panel2->PopupMenu, nullptr);
  EXPECT_EQ(Plovent1->Panel1->PopupMenu, nullptr);
}

// File > Run as Administrator, with the system's shield: a relaunch that started closes this run, one the
// user declined leaves it as it was without a word, and a run that is elevated already offers none.
TEST_F(MainWindow, RunAsAdministratorClosesOnceTheNewRunStartedAndDoesNothingWhenDeclinedOrElevated) {
  struct Case {
    const char* name;
    bool elevated;
    bool declined;
    bool enabled;
    int relaunches;
    bool closes;
  } cases[] = {
      {"started", false, false, true, 1, true},
      {"declined", false, true, true, 1, false},
      {"elevated already", true, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    elevation = FakeElevation{};
    elevation.elevated = c.elevated;
    elevation.declined = c.declined;
    Application.CreateForm(Plovent1, context);
    HMENU file = GetSubMenu(GetMenu(Plovent1->Handle()), 0);
    const std::vector<HeldEntry> entries = HeldEntries(file);
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [](const HeldEntry& e) { return e.text == "Run as &Administrator"; });
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->Enabled(), c.enabled);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    ASSERT_TRUE(GetMenuItemInfoW(file, entry->id, FALSE, &info));
    BITMAP shield{};
    ASSERT_NE(info.hbmpItem, nullptr) << "the shield";
    ASSERT_NE(GetObjectW(info.hbmpItem, sizeof shield, &shield), 0);
    EXPECT_EQ(shield.bmWidth, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(shield.bmBitsPixel, 32);

    ErrorBoxAnswerer answerer;
    // As the menu sends it; a disabled item sends nothing.
    if (c.enabled) SendMessageW(Plovent1->Handle(), WM_COMMAND, MAKEWPARAM(entry->id, 0), 0);
    answerer.GiveUp();
    EXPECT_EQ(answerer.Text, L"") << "no error box";
    EXPECT_EQ(elevation.relaunches, c.relaunches);
    MSG quit;
    EXPECT_EQ(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, c.closes) << "the run ends";
    Application.DestroyForms();
  }
}

TEST_F(MainWindow, TheStoredDescriptionGivesCaptionsHintsAndTabOrder) {
  Application.CreateForm(Plovent1, context);
  EXPECT_EQ(Plovent1->Caption(), "Zarvik Ver " ZARVIK_VERSION);
  EXPECT_EQ(Plovent1->Width(), 910);
  EXPECT_EQ(Plovent1->Height(), 330);
  struct Button {
    TBitBtn* button;
    const char* caption;
    const char* hint;
  };
  for (Button expected : {Button{Plovent1->HideBtn, "&Hide", "ウィンドウを非表示にする"},
                          {Plovent1->ShowBtn, "&Show", "ウィンドウを表示する"},
                          {Plovent1->RefreshBtn, "&Refresh", "Windowリストの再表示"},
                          {Plovent1->CloseBtn, "&Close", "閉じる"}}) {
    SCOPED_TRACE(expected.caption);
    EXPECT_EQ(expected.button->Caption(), expected.caption);
    EXPECT_EQ(expected.button->Hint, expected.hint);
    EXPECT_TRUE(expected.button->ShowHint);
    EXPECT_FALSE(expected.button->Default);
  }
  EXPECT_EQ(Plovent1->CloseBtn->Kind(), bkCancel);
  EXPECT_FALSE(Plovent1->HideBtn->Cancel);
  HWND form = Plovent1->Handle();
  std::vector<HWND> order;
  for (HWND item = GetNextDlgTabItem(form, nullptr, FALSE); item && order.size() < 7;
       item = GetNextDlgTabItem(form, item, FALSE)) {
    order.push_back(item);
  }
  EXPECT_EQ(order,
            (std::vector<HWND>{Plovent1->HideBtn->Handle(), Plovent1->ShowBtn->Handle(), Plovent1->RefreshBtn->Handle(),
                               Plovent1->CloseBtn->Handle(), Plovent1->FilterEdit->Handle(),
                               Plovent1->ListView1->Handle(), Plovent1->HideBtn->Handle()}));
  LOGFONTW font{};
  GetObjectW(Plovent1->Font.Handle(), sizeof(font), &font);
  EXPECT_EQ(std::wstring(font.lfFaceName), L"ＭＳ Ｐゴシック");
  EXPECT_EQ(font.lfHeight, -15);
  EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
  // Every control shows its text in the form's font.
  for (TWinControl* control : std::initializer_list<TWinControl*>{
           Plovent1->HideBtn, Plovent1->ShowBtn, Plovent1->RefreshBtn, Plovent1->CloseBtn, Plovent1->ListView1}) {
    SCOPED_TRACE("control " + control->Caption());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control->Handle(), WM_GETFONT, 0, 0)), Plovent1->Font.Handle());
  }
}

// How often each control's window was moved or sized, and given a font, while it was watched.
class LayoutCounter {
 public:
  explicit LayoutCounter(const std::vector<HWND>& windows) : windows_(windows) {
    // The counter's address goes along as reference data, so several windows can report to one
    // object without a static pointer. It must be taken off again before the object dies, which
    // the destructor does.
    for (HWND window : windows_) SetWindowSubclass(window, Count, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~LayoutCounter() {
    for (HWND window : windows_) RemoveWindowSubclass(window, Count, 1);
  }
  // Looks before it reads, so a window without an entry gives 0 and the map is not changed.
  int Placed(HWND window) const { return placed_.count(window) ? placed_.at(window) : 0; }
  int FontsSet(HWND window) const { return fonts_.count(window) ? fonts_.at(window) : 0; }

 private:
  static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* counter = reinterpret_cast<LayoutCounter*>(self);
    if (message == WM_WINDOWPOSCHANGED) {
      auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
      // With both flags set the window was neither moved nor sized, for instance when only its
      // place in the stacking order changed. Such messages are not counted; one missing flag is
      // enough to count.
      if ((position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ++counter->placed_[window];
    }
    if (message == WM_SETFONT) ++counter->fonts_[window];
    // Hands the message on to the control, which still has to take the new font or position.
    return DefSubclassProc(window, message, wParam, lParam);
  }
  std::vector<HWND> windows_;
  std::map<HWND, int> placed_;
  std::map<HWND, int> fonts_;
};

// The windows of the thread that were moved or sized while it was watched, with how often: every
// WM_WINDOWPOSCHANGED that changed a place or a size, whoever sent it.
class ThreadMoves {
 public:
  ThreadMoves() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Note, nullptr, GetCurrentThreadId())) { watching = this; }
  ~ThreadMoves() {
    UnhookWindowsHookEx(hook_);
    watching = nullptr;
  }
  int Of(HWND window) const { return moves_.count(window) ? moves_.at(window) : 0; }

 private:
  static LRESULT CALLBACK Note(int code, WPARAM wParam, LPARAM lParam) {
    auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && watching && call->message == WM_WINDOWPOSCHANGED) {
      auto* position = reinterpret_cast<WINDOWPOS*>(call->lParam);
      if ((position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ++watching->moves_[call->hwnd];
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline ThreadMoves* watching = nullptr;
  HHOOK hook_;
  std::map<HWND, int> moves_;
};

// Each window of the main form is made where it stays, the form centred and with its menu bar: none is
// moved or sized while the form is made and first shown (every such move lays the control out again and
// draws it anew); the tool tip is made once the first mouse message comes to the form.
TEST_F(MainWindow, EveryWindowIsMadeInPlaceAndTheToolTipOnTheFirstMouseMessage) {
  // The thread's tool tips that hold the hint of the Hide button (the list view has one of its own).
  auto hintTips = [] {
    std::vector<HWND> tips;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) CALLBACK -> BOOL {
          char name[64] = {};
          GetClassNameA(window, name, sizeof name);
          TTTOOLINFOW tool{sizeof tool, TTF_IDISHWND, Plovent1->Handle(),
                           reinterpret_cast<UINT_PTR>(Plovent1->HideBtn->Handle())};
          if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 &&
              SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&tips));
    return tips;
  };
  std::vector<HWND> windows;
  {
    ThreadMoves moves;
    Application.CreateForm(Plovent1, context);
    EXPECT_TRUE(hintTips().empty()) << "no tool tip of the hints before a mouse message comes";
    Plovent1->Show(SW_SHOWNOACTIVATE);
    Application.ProcessMessages();
    windows = {Plovent1->Handle(),
               Plovent1->Panel1->Handle(),
               Plovent1->Panel2->Handle(),
               Plovent1->FilterPanel->Handle(),
               Plovent1->FilterEdit->Handle(),
               Plovent1->CountLabel->Handle(),
               Plovent1->ListView1->Handle(),
               Plovent1->HideBtn->Handle(),
               Plovent1->ShowBtn->Handle(),
               Plovent1->RefreshBtn->Handle(),
               Plovent1->CloseBtn->Handle(),
               Plovent1->WindowFinder1->Handle()};
    for (HWND window : windows) EXPECT_EQ(moves.Of(window), 0) << "moved or sized: window " << window;
  }
  // Where the form's layout puts each, as a move would have: the alignment's places and the centre.
  RECT client;
  GetClientRect(Plovent1->Handle(), &client);
  EXPECT_EQ(Plovent1->Panel2->Left(), 0);
  EXPECT_EQ(Plovent1->Panel2->Height(), client.bottom);
  EXPECT_EQ(Plovent1->Panel1->Left(), Plovent1->Panel2->Width());
  EXPECT_EQ(Plovent1->Panel1->Width(), client.right - Plovent1->Panel2->Width());
  EXPECT_EQ(Plovent1->ListView1->Top(), Plovent1->FilterPanel->Height());
  MONITORINFO monitor{sizeof monitor};
  GetMonitorInfoW(MonitorFromWindow(Plovent1->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
  EXPECT_EQ(Plovent1->Left(), std::max<int>(monitor.rcWork.left, (GetSystemMetrics(SM_CXSCREEN) - 910) / 2));

  PostMessageW(Plovent1->HideBtn->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  Application.ProcessMessages();
  const std::vector<HWND> tips = hintTips();
  ASSERT_EQ(tips.size(), 1u) << "the tool tip, made on the first mouse message (the form's showing may send one)";
  EXPECT_EQ(SendMessageW(tips[0], TTM_GETTOOLCOUNT, 0, 0), 5) << "the four buttons' hints and the finder's";
}

// The design at the DPI: the panel's width, the buttons' bounds, the columns' widths and the font.
void ExpectLayoutAt(int dpi) {
  SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
  auto scale = [dpi](int design) { return MulDiv(design, dpi, 96); };
  EXPECT_EQ(Plovent1->PixelsPerInch(), dpi);
  EXPECT_EQ(Plovent1->Panel2->Width(), scale(97));
  for (auto [button, top] : {std::pair{Plovent1->HideBtn, 36},
                             {Plovent1->ShowBtn, 76},
                             {Plovent1->RefreshBtn, 156},
                             {Plovent1->CloseBtn, 240}}) {
    SCOPED_TRACE(button->Caption());
    EXPECT_EQ(button->Left(), scale(8));
    EXPECT_EQ(button->Top(), scale(top));
    EXPECT_EQ(button->Width(), scale(75));
    EXPECT_EQ(button->Height(), scale(25));
  }
  HWND list = Plovent1->ListView1->Handle();
  const int designWidths[] = {150, 90, 150, 160};  // Class, Handle, Process, State: the Title's is dragged
  for (int column = 1; column <= 4; ++column) {
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0), scale(designWidths[column - 1]))
        << "column " << column;
  }
  LOGFONTW font{};
  GetObjectW(Plovent1->Font.Handle(), sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -scale(15)) << "11.25 points";
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Plovent1->HideBtn->Handle(), WM_GETFONT, 0, 0)),
            Plovent1->Font.Handle());
}

// Moved to monitors of 144, 192 and again 96 DPI: each time the window takes the rectangle it is given and
// the layout of that DPI, each control is placed and given its font once, and back at 96 every size is the
// design's again. A column the user has widened keeps its width in inches.
TEST_F(MainWindow, ToldOfAnotherDpiItTakesThatDpisLayoutPlacingEachControlOnce) {
  Application.CreateForm(Plovent1, context);
  ASSERT_EQ(Plovent1->PixelsPerInch(), 96) << "the tests' desktop";
  HWND list = Plovent1->ListView1->Handle();
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 300);
  std::vector<HWND> controls{Plovent1->Panel1->Handle(),  Plovent1->Panel2->Handle(),  list,
                             Plovent1->HideBtn->Handle(), Plovent1->ShowBtn->Handle(), Plovent1->RefreshBtn->Handle(),
                             Plovent1->CloseBtn->Handle()};
  for (int dpi : {144, 192, 96}) {
    LayoutCounter counter(controls);
    RECT suggested{20, 30, 20 + MulDiv(600, dpi, 96), 30 + MulDiv(340, dpi, 96)};
    SendMessageW(Plovent1->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT taken;
    GetWindowRect(Plovent1->Handle(), &taken);
    EXPECT_TRUE(EqualRect(&taken, &suggested)) << "the suggested rectangle";
    ExpectLayoutAt(dpi);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), MulDiv(300, dpi, 96)) << "the widened column";
    for (HWND control : controls) {
      EXPECT_EQ(counter.Placed(control), 1) << "placed once: window " << control;
      EXPECT_EQ(counter.FontsSet(control), 1) << "its font once: window " << control;
    }
  }
}

TEST_F(MainWindow, HeaderClicksAdvanceOnlyTheirColumnsStateAlsoOnAnEmptyList) {
  Application.CreateForm(Plovent1, context);
  Plovent1->ListView1->Items.Clear();
  auto click = [](int column) {
    Plovent1->ListView1ColumnClick(Plovent1->ListView1, Plovent1->ListView1->Columns[column]);
  };
  click(0);
  EXPECT_EQ(Plovent1->SortState(0), 1);
  click(0);
  EXPECT_EQ(Plovent1->SortState(0), 2);
  click(1);
  click(2);
  click(3);
  click(4);
  click(4);
  EXPECT_EQ(Plovent1->SortState(0), 2);
  EXPECT_EQ(Plovent1->SortState(1), 1);
  EXPECT_EQ(Plovent1->SortState(2), 1);
  EXPECT_EQ(Plovent1->SortState(3), 1);
  EXPECT_EQ(Plovent1->SortState(4), 2);
  Plovent1->ItemReset1Click(nullptr);
  EXPECT_EQ(Plovent1->SortState(0), 2) << "Item Reset keeps the states";
  EXPECT_EQ(Plovent1->SortState(3), 1);
  EXPECT_EQ(Plovent1->SortState(4), 2);
  Plovent1->RefreshBtnClick(nullptr);
  EXPECT_EQ(Plovent1->SortState(0), 0);
  EXPECT_EQ(Plovent1->SortState(1), 0);
  EXPECT_EQ(Plovent1->SortState(2), 0);
  EXPECT_EQ(Plovent1->SortState(3), 0);
  EXPECT_EQ(Plovent1->SortState(4), 0);
}

TEST_F(MainWindow, TitlesThatDifferInCaseAreOrderedStrictlyAndFlipWithTheDirection) {
  Application.CreateForm(Plovent1, context);
  TListItems& items = Plovent1->ListView1->Items;
  items.Clear();
  TListItem* lower = items.Add();
  lower->Data =
      std::make_unique<WindowListRow>(WindowRecord{{u"window", "window"}, {u"ClassB", "ClassB"}, 0x2}, listing);
  TListItem* upper = items.Add();
  upper->Data =
      std::make_unique<WindowListRow>(WindowRecord{{u"Window", "Window"}, {u"ClassA", "ClassA"}, 0x1}, listing);
  auto compare = [](TListItem* first, TListItem* second, int data) {
    int result = 0;
    Plovent1->ListView1Compare(Plovent1->ListView1, first, second, data, result);
    return result;
  };
  Plovent1->ListView1ColumnClick(nullptr, Plovent1->ListView1->Columns[0]);
  int ascending = compare(lower, upper, -1);
  EXPECT_NE(ascending, 0);
  EXPECT_EQ(ascending, -compare(upper, lower, -1));
  Plovent1->ListView1ColumnClick(nullptr, Plovent1->ListView1->Columns[0]);
  EXPECT_EQ(compare(lower, upper, -1), -ascending) << "descending is the exact reverse";
  EXPECT_LT(compare(lower, upper, 1), 0) << "sub-item 1, the handle, reversed while Handle is not ascending";
}

}  // namespace
}  // namespace zarvik
