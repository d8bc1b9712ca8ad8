// The main window's Process and State columns over the window-system interface: what the system here
// cannot make (cloaked windows, windows of a higher integrity level), and when the columns are read.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "driver.h"
#include "error_box_answerer.h"
#include "fake_elevation.h"
#include "no_files.h"
#include "platform/top_level_windows_win.h"
#include "test_windows.h"
#include "ui/main_window_win.h"
#include "winlist/window_record.h"

namespace zarvik {
namespace {

// Zero-based, after the title, the class and the handle in columns 0 to 2.
constexpr int kProcessColumn = 3;
constexpr int kStateColumn = 4;

// The real windows, with some told cloaked or elevated, and every read of the two columns counted.
class MarkedWindows : public Win32TopLevelWindows {
 public:
  MarkedWindows() : Win32TopLevelWindows(HandleApplicationException) {}
  std::set<WindowHandle> cloaked;
  std::set<WindowHandle> elevated;
  // Windows whose Hide and Show the system drops, as it does for a program of a higher integrity level.
  std::set<WindowHandle> refusing;
  std::map<WindowHandle, int> factReads;
  int processReads = 0;

  WindowFacts Facts(WindowHandle window, const WindowIdentity& identity) override {
    ++factReads[window];
    WindowFacts facts = Win32TopLevelWindows::Facts(window, identity);
    if (cloaked.count(window)) facts.cloaked = true;
    if (elevated.count(window)) facts.elevated = true;
    return facts;
  }
  void Hide(WindowHandle window) override {
    if (!refusing.count(window)) Win32TopLevelWindows::Hide(window);
  }
  void Show(WindowHandle window) override {
    if (!refusing.count(window)) Win32TopLevelWindows::Show(window);
  }
  WindowProcess ProcessOf(std::uint32_t process) override {
    ++processReads;
    return Win32TopLevelWindows::ProcessOf(process);
  }
  int Reads() const {
    int reads = processReads;
    for (const auto& [window, count] : factReads) reads += count;
    return reads;
  }
};

class MainWindowDetailColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    Application.Initialize();
    Application.SetTitle("Zarvik");
  }
  void TearDown() override { Application.DestroyForms(); }
  HWND Make(const std::string& title, bool visible) {
    made_.push_back(MakeWindow("StateColumns", title, visible));
    return made_.back().get();
  }
  // The window's row's text as any reader of the list gets it, through the driver's reader.
  std::string Text(HWND window, int column) {
    const e2e::RemoteListView list(Plovent1->ListView1->Handle(), GetCurrentProcess());
    const int row = e2e::RowOf(list.Rows(), window);
    if (row < 0) {
      ADD_FAILURE() << "not listed";
      return {};
    }
    return list.ItemText(row, column);
  }
  // Exactly the rows of the windows selected.
  void Select(const std::vector<HWND>& selected) {
    e2e::RemoteListView list(Plovent1->ListView1->Handle(), GetCurrentProcess());
    const std::vector<e2e::ListRow> rows = list.Rows();
    std::vector<int> chosen;
    for (HWND window : selected) chosen.push_back(e2e::ListedRowOf(rows, window));
    std::sort(chosen.begin(), chosen.end());
    list.Select(chosen);
  }
  // Runs the message loop until no row awaits a change any more (the error box, if any, shown and
  // answered in it), or for 5 seconds at most.
  void PumpUntilTheChangesAreRead() {
    const DWORD start = GetTickCount();
    while (Plovent1->Timer1->Enabled() && GetTickCount() - start < 5000) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(10);
    }
  }

  NoFiles files;
  MarkedWindows windows;
  FakeElevation elevation;
  ProgramContext context{{}, files, windows, elevation};

 private:
  std::vector<OwnedWindow> made_;
};

TEST_F(MainWindowDetailColumns, NameCloakedAndElevatedWindowsInTheirPlaceAmongTheOtherReasons) {
  HWND cloaked = Make("state cloaked", true);
  HWND elevated = Make("state elevated", true);
  HWND both = Make("state hidden, cloaked and elevated", false);
  windows.cloaked = {HandleOf(cloaked), HandleOf(both)};
  windows.elevated = {HandleOf(elevated), HandleOf(both)};
  Application.CreateForm(Plovent1, context);
  EXPECT_EQ(Text(cloaked, kStateColumn), "cloaked");
  EXPECT_EQ(Text(elevated, kStateColumn), "elevated");
  // The reasons stand in a fixed order, with the one the system itself gives, hidden, before the
  // two that are marked.
  EXPECT_EQ(Text(both, kStateColumn), "hidden, cloaked, elevated");
  EXPECT_EQ(Text(both, kProcessColumn), "win_tests.exe (" + std::to_string(GetCurrentProcessId()) + ")");
}

TEST_F(MainWindowDetailColumns, AreReadWhenARowIsReadOrSortedByThemAndKeptUntilTheNextListing) {
  HWND first = Make("read first", true);
  HWND second = Make("read second", false);
  Application.CreateForm(Plovent1, context);
  EXPECT_EQ(windows.Reads(), 0) << "the listing reads neither column";

  EXPECT_EQ(Text(first, kStateColumn), "");
  EXPECT_EQ(Text(first, kStateColumn), "");
  EXPECT_EQ(windows.factReads[HandleOf(first)], 1) << "read once, then kept";
  EXPECT_EQ(windows.processReads, 0) << "each column when it is needed";
  EXPECT_EQ(Text(second, kProcessColumn), "win_tests.exe (" + std::to_string(GetCurrentProcessId()) + ")");
  EXPECT_EQ(windows.processReads, 1);
  EXPECT_EQ(Text(second, kProcessColumn), Text(first, kProcessColumn));
  EXPECT_EQ(windows.processReads, 1) << "one read for the rows of one program";
  EXPECT_EQ(Text(second, kProcessColumn), Text(first, kProcessColumn));
  EXPECT_EQ(windows.processReads, 1) << "kept";
  EXPECT_EQ(windows.factReads[HandleOf(second)], 0);

  auto click = [](int column) {
    Plovent1->ListView1ColumnClick(Plovent1->ListView1, Plovent1->ListView1->Columns[column]);
  };
  click(kStateColumn);
  click(kStateColumn);
  for (const auto& [window, reads] : windows.factReads) EXPECT_EQ(reads, 1) << "a sort reads each row once";
  const int rows = Plovent1->ListView1->Items.Count();
  EXPECT_EQ(static_cast<int>(windows.factReads.size()), rows) << "a sort by State reads every row";
  EXPECT_EQ(Text(second, kStateColumn), "hidden");
  EXPECT_EQ(windows.factReads[HandleOf(second)], 1);

  ShowWindow(first, SW_HIDE);
  EXPECT_EQ(Text(first, kStateColumn), "") << "kept for the listing";
  for (auto list : {&TPlovent1::RefreshBtnClick, &TPlovent1::ItemReset1Click}) {
    windows.factReads.clear();
    (Plovent1->*list)(nullptr);
    EXPECT_TRUE(windows.factReads.empty()) << "a listing reads no State";
    EXPECT_EQ(Text(first, kStateColumn), "hidden") << "read anew after a listing";
  }
}

// The system drops a Hide or a Show for a window of a higher integrity level: one box after the command
// counts the rows that read elevated and did not take it, and none comes when every such row took it.
TEST_F(MainWindowDetailColumns, OneBoxAfterHideOrShowCountsTheElevatedRowsThatDidNotTakeIt) {
  HWND hiddenElevated = Make("refused, elevated, hidden", false);
  HWND hiddenElevatedToo = Make("refused, elevated, hidden too", false);
  HWND shownElevated = Make("refused, elevated, shown", true);
  HWND takenElevated = Make("taken, elevated", true);
  HWND refusedPlain = Make("refused, not elevated", true);
  HWND plain = Make("taken, not elevated", true);
  windows.elevated = {HandleOf(hiddenElevated), HandleOf(hiddenElevatedToo), HandleOf(shownElevated),
                      HandleOf(takenElevated)};
  windows.refusing = {HandleOf(hiddenElevated), HandleOf(hiddenElevatedToo), HandleOf(shownElevated),
                      HandleOf(refusedPlain)};
  Application.CreateForm(Plovent1, context);
  struct Case {
    const char* name;
    bool hide;
    std::vector<HWND> selected;
    std::wstring box;  // empty: no box
  } cases[] = {
      {"Show, two refused",
       false,
       {hiddenElevated, hiddenElevatedToo, takenElevated, plain},
       L"2 windows did not take the change, since their programs run as administrator. File > Run as Administrator "
       L"starts Zarvik again so that it can reach them."},
      {"Hide, the elevated one took it", true, {takenElevated, refusedPlain, plain}, L""},
      {"Hide, one refused",
       true,
       {shownElevated, takenElevated, refusedPlain},
       L"1 window did not take the change, since its program runs as administrator. File > Run as Administrator "
       L"starts Zarvik again so that it can reach it."},
      {"Show, the elevated one took it", false, {takenElevated, plain}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.selected);
    ErrorBoxAnswerer answerer;
    Plovent1->ShowSelectedWindows(c.hide);
    PumpUntilTheChangesAreRead();
    EXPECT_FALSE(Plovent1->Timer1->Enabled()) << "every row read again";
    answerer.GiveUp();
    EXPECT_EQ(answerer.Text, c.box);
    if (!c.box.empty()) {
      EXPECT_EQ(answerer.Caption, Utf8ToWide(Application.Title()));
    }
    EXPECT_EQ(IsWindowVisible(takenElevated) != FALSE, !c.hide);
  }
}

}  // namespace
}  // namespace zarvik
