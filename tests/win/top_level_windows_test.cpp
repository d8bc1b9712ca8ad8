/*
 * Tests Win32TopLevelWindows against real windows, made either in the test's own thread or by the
 * e2e::Fixture programs, and compares its answers with what the Windows API reports directly. Most
 * tests make a window, turn its HWND into a WindowHandle with HandleOf, ask the object about it,
 * then destroy the window and often ask again, since a stale handle must give empty or false
 * answers rather than fail. An identity has to be read while the window still exists, because
 * Facts takes it along with the handle. What RanBeforeEnumeration answers depends on the latest
 * Enumerate call on the same object, so the order of those calls matters.
 */
#include "platform/top_level_windows_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "error_box_answerer.h"
#include "forms/application_win.h"
#include "platform/errors.h"
#include "platform/text_win.h"
#include "test_windows.h"
#include "winlist/listing.h"
#include "winlist/window_state.h"

namespace zarvik {
namespace {

// Under the Western system (1252) and, in the Japanese pass, under 932.
TEST(Win32TopLevelWindows, ReadsTitlesAndClassNamesAsTheSystemHoldsThemCutAt255WithTheirExactForms) {
  const bool japanese = GetACP() == 932;
  // The table below has expected bytes for these two code pages only, so under a third the test
  // stops here and prints the page it found.
  ASSERT_TRUE(japanese || GetACP() == 1252) << GetACP();
  Win32TopLevelWindows windows(HandleApplicationException);
  struct Case {
    std::wstring title;
    // The ANSI bytes expected under 1252 and under 932. No value means the title has no exact form
    // in that page, which differs from an empty form.
    std::optional<std::string> western, japaneseForm;
  } cases[] = {
      {L"Мир", std::nullopt, "\x84\x4D\x84\x79\x84\x82"},
      {L"ＡＢＣ", std::nullopt, "\x82\x60\x82\x61\x82\x62"},
      {L"ABC", "ABC", "ABC"},
      {L"\U0001F534 Live", std::nullopt, std::nullopt},
      {L"Łódź", std::nullopt, std::nullopt},
      {L"Café", "Caf\xE9", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.title));
    OwnedWindow windowOwned = MakeWindow("TopLevelUnicode", WideToUtf8(c.title), false);
    HWND window = windowOwned.get();
    // Text must come back unchanged under either code page; only the ANSI form depends on the
    // page. For "Café" that is the byte E9 under 1252 and no value under 932.
    const WindowText title = windows.Title(HandleOf(window));
    EXPECT_EQ(title.Text(), AsUtf16(c.title));
    EXPECT_EQ(title.Ansi(), japanese ? c.japaneseForm : c.western);
    EXPECT_EQ(windows.ClassName(HandleOf(window)), (WindowText{u"TopLevelUnicode", "TopLevelUnicode"}));
    windowOwned.reset();
  }
  // Cut at 255 units; a surrogate pair across the limit is left out whole.
  OwnedWindow longOneOwned = MakeWindow("TopLevelLongTitle", std::string(254, 'T') + "🔴 and more", false);
  HWND longOne = longOneOwned.get();
  // The 254 letters and the two halves of the emoji make 256 units, so a plain cut at 255 would
  // keep the first half alone. The expected title is therefore 254 units long.
  EXPECT_EQ(windows.Title(HandleOf(longOne)).Text(), std::u16string(254, u'T'));
  longOneOwned.reset();
  OwnedWindow goneOwned = MakeWindow("TopLevelGone", "gone", false);
  // The raw handle is copied out first, because reset destroys the window and leaves the owner
  // holding null.
  HWND gone = goneOwned.get();
  goneOwned.reset();
  // Both the text and the ANSI form are present and empty here, unlike a title whose ANSI form has
  // no value.
  EXPECT_EQ(windows.Title(HandleOf(gone)), (WindowText{u"", ""})) << "a window that has gone";
  EXPECT_EQ(windows.ClassName(HandleOf(gone)), (WindowText{u"", ""}));
}

// A class atom names one class name on the desktop, whichever program registered the class and in
// whichever letter case: two programs' classes of one name share it, and the listing, which reads each
// atom's name once, reads every window's class name as the window system gives it for that window.
TEST(Win32TopLevelWindows, WindowsOfOneClassAtomHaveOneClassName) {
  Win32TopLevelWindows windows(HandleApplicationException);
  e2e::Fixture first({.windows = {{"atom first", "ZvAtomCase"}, {"atom other", "ZvAtomOther"}}});
  e2e::Fixture second({.windows = {{"atom second", "ZVATOMCASE"}, {"atom other too", "ZvAtomOther"}}});
  const WindowHandle firstCase = HandleOf(first.Windows()[0]), firstOther = HandleOf(first.Windows()[1]);
  const WindowHandle secondCase = HandleOf(second.Windows()[0]), secondOther = HandleOf(second.Windows()[1]);
  // Zero is the answer for a window that cannot be read, so this check comes first: two failed
  // reads would compare equal and let the next expectation pass.
  EXPECT_NE(windows.ClassAtom(firstCase), 0);
  EXPECT_EQ(windows.ClassAtom(firstCase), windows.ClassAtom(secondCase)) << "one atom whatever the letter case";
  EXPECT_EQ(windows.ClassAtom(firstOther), windows.ClassAtom(secondOther)) << "one atom for two programs' classes";
  EXPECT_NE(windows.ClassAtom(firstCase), windows.ClassAtom(firstOther));
  // The second window was asked for as "ZVATOMCASE" but must report the same spelling as the first
  // one.
  EXPECT_EQ(windows.ClassName(secondCase), windows.ClassName(firstCase)) << "the name of the atom, as first registered";

  const ListingContext context{u"no such application", 0, 0};
  std::vector<WindowRecord> records;
  ListTopLevelWindows(windows, context, {}, [&](WindowRecord record) { records.push_back(std::move(record)); });
  int seen = 0;
  for (const WindowRecord& record : records) {
    const WindowHandle handle = record.handle;
    // The listing also holds windows of other programs, so the four handles are counted to prove
    // that the comparison of names really covered the windows made here.
    if (handle == firstCase || handle == firstOther || handle == secondCase || handle == secondOther) ++seen;
    EXPECT_EQ(record.className, windows.ClassName(handle)) << HandleText(record.handle);
  }
  EXPECT_EQ(seen, 4);

  OwnedWindow goneOwned = MakeWindow("TopLevelAtomGone", "gone", false);
  const WindowHandle gone = HandleOf(goneOwned.get());
  goneOwned.reset();
  EXPECT_EQ(windows.ClassAtom(gone), 0) << "a window that has gone";
}

// The user's locale orders texts as lstrcmpA orders their ANSI bytes; the Unicode texts without ANSI forms
// take their places among them.
TEST(Win32TopLevelWindows, CollatesAsLstrcmpADoesTheirBytes) {
  Win32TopLevelWindows windows(HandleApplicationException);
  const std::vector<std::string> texts = {"apple", "Apple", "banana", "Cherry", "a-b", "ab", "10", "9", "", "Z"};
  for (const std::string& first : texts) {
    for (const std::string& second : texts) {
      SCOPED_TRACE(first + " / " + second);
      // Widening byte by byte gives correct UTF-16 only because the texts in the list are all
      // ASCII; an accented letter added there would need a real conversion.
      const std::u16string a(first.begin(), first.end()), b(second.begin(), second.end());
      const int expected = lstrcmpA(first.c_str(), second.c_str());
      // Only the signs are compared, since lstrcmpA promises no particular magnitude. The loops
      // take each pair in both orders and each text with itself, so symmetry and equality are
      // covered too.
      EXPECT_EQ(windows.Collate(a, b) < 0, expected < 0);
      EXPECT_EQ(windows.Collate(a, b) == 0, expected == 0);
    }
  }
  // The expected order is written out from here on, because lstrcmpA cannot be asked about letters
  // that the ANSI code page may lack.
  EXPECT_LT(windows.Collate(u"Zebra", u"Мир"), 0);
  EXPECT_LT(windows.Collate(u"Дом", u"Мир"), 0);
  EXPECT_LT(windows.Collate(u"Lodz", u"Łódź"), 0);
  EXPECT_GT(windows.Collate(u"Łódź", u"Lodz"), 0);
}

// An exception thrown by the visitor must reach the handler given to the constructor and must not
// cut the enumeration short.
TEST(Win32TopLevelWindows, AnErrorInTheVisitGoesToTheErrorBoxAndTheEnumerationGoesOn) {
  Application.Initialize();
  Win32TopLevelWindows windows(HandleApplicationException);
  OwnedWindow firstOwned = MakeWindow("TopLevelVisited", "visited first", false);
  HWND first = firstOwned.get();
  OwnedWindow secondOwned = MakeWindow("TopLevelVisited", "visited second", false);
  HWND second = secondOwned.get();
  std::vector<WindowHandle> visited;
  // The answerer is set up before the enumeration, as the error box comes up in the middle of it,
  // and is joined before its Text is read.
  ErrorBoxAnswerer answerer;
  bool thrown = false;
  windows.Enumerate([&](WindowHandle window) {
    visited.push_back(window);
    // The order in which the system visits the two windows is not assumed: whichever comes first
    // throws, and the flag keeps the other from throwing. The handle is recorded before the throw,
    // so the failed visit is counted as well.
    if (!thrown && (window == HandleOf(first) || window == HandleOf(second))) {
      thrown = true;
      throw Exception("the visit failed");
    }
  });
  answerer.Join();
  // The box shows the exception's message with a full stop added.
  EXPECT_EQ(answerer.Text, L"the visit failed.");
  auto seen = [&](HWND window) { return std::count(visited.begin(), visited.end(), HandleOf(window)); };
  EXPECT_EQ(seen(first), 1);
  EXPECT_EQ(seen(second), 1) << "the enumeration went on after the error at the first of the two";
  EXPECT_GE(visited.size(), 3u) << "the program's own and the system's windows too";
  firstOwned.reset();
  secondOwned.reset();
}

// The facts of windows of this process in each state the system here can make, read as the State column
// reads them; the desktop window manager cannot tell whether a window is cloaked here.
TEST(Win32TopLevelWindows, ReadsTheFactsOfAWindowAsTheStateColumnNamesThem) {
  Win32TopLevelWindows windows(HandleApplicationException);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "TopLevelFacts";
  RegisterClassA(&windowClass);
  auto make = [](DWORD style, DWORD exStyle, int x, int y, int width, int height) {
    return CreateWindowExA(exStyle, "TopLevelFacts", "facts", style, x, y, width, height, nullptr, nullptr, nullptr,
                           nullptr);
  };
  HWND minimized = make(WS_OVERLAPPEDWINDOW, 0, 100, 100, 200, 100);
  ShowWindow(minimized, SW_SHOWMINNOACTIVE);
  HWND transparent = make(WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 100, 100, 200, 100);
  // A layered window stays invisible until its attributes are set. Alpha 0 must be named
  // transparent, while alpha 1 below, the smallest value above it, must not.
  SetLayeredWindowAttributes(transparent, 0, 0, LWA_ALPHA);
  HWND translucent = make(WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 100, 100, 200, 100);
  SetLayeredWindowAttributes(translucent, 0, 1, LWA_ALPHA);
  struct Case {
    const char* name;
    HWND window;
    // Positions are chosen around the screen's edges. A window at -150, -50 of 200 by 100 ends at
    // 50, 50, so a corner is still on the monitor and no state is named. One whose left edge
    // equals the width of the virtual screen starts just past the last column.
    std::u16string state;
  } cases[] = {
      {"shown", make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100), u""},
      {"hidden", make(WS_POPUP, 0, 100, 100, 200, 100), u"hidden"},
      {"minimized", minimized, u"minimized"},
      {"far away", make(WS_POPUP | WS_VISIBLE, 0, -20000, -20000, 200, 100), u"off-screen"},
      {"hidden far away", make(WS_POPUP, 0, -20000, -20000, 200, 100), u"hidden, off-screen"},
      {"just off the right edge", make(WS_POPUP | WS_VISIBLE, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), 10, 50, 50),
       u"off-screen"},
      {"partly on the monitor", make(WS_POPUP | WS_VISIBLE, 0, -150, -50, 200, 100), u""},
      {"zero size", make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0), u"zero size"},
      {"zero size far away", make(WS_POPUP | WS_VISIBLE, 0, -20000, 100, 0, 0), u"off-screen, zero size"},
      {"layered, alpha 0", transparent, u"transparent"},
      {"layered, alpha 1", translucent, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowIdentity identity = *windows.IdentityOf(HandleOf(c.window));
    WindowFacts facts = windows.Facts(HandleOf(c.window), identity);
    EXPECT_TRUE(facts.exists);
    // An unknown answer counts as not cloaked here; only a definite yes fails.
    EXPECT_FALSE(facts.cloaked.value_or(false));
    EXPECT_EQ(StateText(facts), c.state);
    DestroyWindow(c.window);
    EXPECT_FALSE(windows.Facts(HandleOf(c.window), identity).exists) << "gone since its identity was read";
  }
}

// The mark is a property of the window under Zarvik's own name, which any process can read by that name.
TEST(Win32TopLevelWindows, HideMarksTheWindowItselfAndShowAndUnmarkRemoveTheMark) {
  Win32TopLevelWindows windows(HandleApplicationException);
  OwnedWindow owned = MakeWindow("TopLevelMark", "marked", true);
  const WindowHandle window = HandleOf(owned.get());
  const WindowIdentity identity = *windows.IdentityOf(window);
  // Reads the property straight from the window, so the mark is checked independently of what
  // Facts reports.
  auto marked = [&] { return GetPropW(owned.get(), L"Zarvik.HiddenByZarvik") != nullptr; };
  EXPECT_FALSE(windows.Facts(window, identity).markedHidden);
  windows.Hide(window);
  EXPECT_TRUE(marked());
  EXPECT_TRUE(windows.Facts(window, identity).markedHidden);
  EXPECT_FALSE(IsWindowVisible(owned.get()));
  windows.Show(window);
  EXPECT_FALSE(marked()) << "Show";
  EXPECT_FALSE(windows.Facts(window, identity).markedHidden);
  // Show has removed the mark, so the window is hidden again to give Unmark one to remove.
  windows.Hide(window);
  windows.Unmark(window);
  EXPECT_FALSE(marked()) << "Unmark";
  EXPECT_FALSE(IsWindowVisible(owned.get())) << "Unmark changes nothing else";
  owned.reset();
  windows.Hide(window);
  windows.Unmark(window);
  EXPECT_FALSE(windows.Facts(window, identity).markedHidden) << "a window that has gone";
}

// A process is read by its id; it is the one a listing saw only when it was running before the
// listing began.
TEST(Win32TopLevelWindows, ReadsTheProcessOfAWindowAsItsFileNameAndIdAndTellsWhetherItRanBeforeTheListing) {
  Win32TopLevelWindows windows(HandleApplicationException);
  OwnedWindow windowOwned = MakeWindow("TopLevelProcess", "whose", false);
  HWND window = windowOwned.get();
  const DWORD self = GetCurrentProcessId();
  EXPECT_FALSE(windows.RanBeforeEnumeration(self)) << "before any listing";
  // The visitor does nothing; the call is made only to set the moment that RanBeforeEnumeration
  // compares with.
  windows.Enumerate([](WindowHandle) {});
  const WindowIdentity identity = *windows.IdentityOf(HandleOf(window));
  ASSERT_EQ(identity.process, self);
  WindowProcess process = windows.ProcessOf(identity.process);
  EXPECT_EQ(process.id, self);
  EXPECT_EQ(process.imageName, u"win_tests.exe");
  EXPECT_TRUE(windows.RanBeforeEnumeration(self));
  EXPECT_FALSE(windows.Facts(HandleOf(window), identity).elevated) << "this process's own level";
  EXPECT_EQ(ProcessText(windows.ProcessOf(0)), u"(0)") << "no process";
  EXPECT_FALSE(windows.RanBeforeEnumeration(0));

  // A process started after the listing began, and an id that no process has once it has ended.
  STARTUPINFOW startup{sizeof startup};
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into its command line, so it gets a modifiable string and not a
  // literal.
  std::wstring command = L"cmd.exe /c exit";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &started));
  EXPECT_FALSE(windows.RanBeforeEnumeration(started.dwProcessId)) << "started after the listing began";
  // The process may have exited by now, but the handle still open in started keeps its id from
  // being given to another process.
  EXPECT_EQ(windows.ProcessOf(started.dwProcessId).imageName, u"cmd.exe") << "its program is still read";
  WaitForSingleObject(started.hProcess, 10000);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  windows.Enumerate([](WindowHandle) {});
  EXPECT_FALSE(windows.RanBeforeEnumeration(started.dwProcessId)) << "ended";
  EXPECT_TRUE(windows.RanBeforeEnumeration(self)) << "read anew after the next listing";
}

TEST(Win32TopLevelWindows, MovesAWindowWithOrWithoutItsSizeAndGivesTheWorkAreaOfTheNearestMonitor) {
  Win32TopLevelWindows windows(HandleApplicationException);
  OwnedWindow windowOwned = MakeWindow("TopLevelMove", "moved", false);
  HWND window = windowOwned.get();
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The rectangle lies far up and to the left, so the nearest monitor has to be chosen; the
  // expected area is that of the primary monitor.
  EXPECT_EQ(windows.NearestWorkArea({-20000, -20000, -19000, -19000}),
            (ScreenRect{work.left, work.top, work.right, work.bottom}));
  // With true only the left and top count. MakeWindow makes the window 20 by 20, so at 30, 40 it
  // ends at 50, 60 and the 500s are ignored.
  windows.Move(HandleOf(window), {30, 40, 500, 500}, true);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ((ScreenRect{rect.left, rect.top, rect.right, rect.bottom}), (ScreenRect{30, 40, 50, 60})) << "size kept";
  // With false the whole rectangle applies, which resizes the window to 100 by 50.
  windows.Move(HandleOf(window), {60, 70, 160, 120}, false);
  GetWindowRect(window, &rect);
  EXPECT_EQ((ScreenRect{rect.left, rect.top, rect.right, rect.bottom}), (ScreenRect{60, 70, 160, 120}));
  windowOwned.reset();
}

}  // namespace
}  // namespace zarvik
