/*
 * Pins down how the facts read from a window become its State text, when a Hide or Show counts as
 * taken, and where a window off the monitors is put. The table tests change a few facts at a time
 * and compare the result of one function. The others run against FakeTopLevelWindows, which keeps
 * a list of windows and logs requests as text, so they check both the state left behind and the
 * calls made. The mark links those tests: ShowRecordedWindows sets or removes it, and reading the
 * State through ListedStateText reports it and may remove it.
 */
#include "winlist/window_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_top_level_windows.h"
#include "winlist/listing.h"

namespace zarvik {
namespace {

// A window that can be seen: shown, on a monitor, of a size, opaque, answering.
WindowFacts Seen() { return {.exists = true, .visible = true, .rect = {100, 100, 400, 300}}; }

// The order of the reasons is fixed and does not depend on which fact was changed first: "hung and
// hidden" reads "hidden, not responding". A window that has gone reads "gone" alone, with no other
// reason beside it. A mark counts only while the window is not visible, and then "hidden by
// Zarvik" takes the place of "hidden".
TEST(StateText, NamesEachReasonAndJoinsThemInTheirOrder) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to a plain function pointer, so each row can carry its own
    // change.
    void (*change)(WindowFacts&);
    std::u16string text;
  } cases[] = {
      {"a window that can be seen", [](WindowFacts&) {}, u""},
      {"a window that has gone", [](WindowFacts& f) { f = {}; }, u"gone"},
      {"no WS_VISIBLE", [](WindowFacts& f) { f.visible = false; }, u"hidden"},
      {"hidden, bearing the mark", [](WindowFacts& f) { f.visible = false, f.markedHidden = true; },
       u"hidden by Zarvik"},
      {"shown, bearing the mark", [](WindowFacts& f) { f.markedHidden = true; }, u""},
      {"marked, hidden and off-screen",
       [](WindowFacts& f) { f.visible = false, f.markedHidden = true, f.onMonitor = false; },
       u"hidden by Zarvik, off-screen"},
      {"minimized", [](WindowFacts& f) { f.minimized = true; }, u"minimized"},
      {"on no monitor", [](WindowFacts& f) { f.onMonitor = false; }, u"off-screen"},
      {"no width", [](WindowFacts& f) { f.rect.right = f.rect.left; }, u"zero size"},
      {"no height", [](WindowFacts& f) { f.rect.bottom = f.rect.top; }, u"zero size"},
      {"inverted",
       [](WindowFacts& f) {
         // The width is 5 - 10 = -5 and the height 40. A negative extent counts as zero size too,
         // so comparing the edges for equality would not be enough.
         f.rect = {10, 10, 5, 50};
       },
       u"zero size"},
      {"one pixel",
       [](WindowFacts& f) {
         // 11 - 10 = 1 each way, the smallest rectangle that is not of zero size.
         f.rect = {10, 10, 11, 11};
       },
       u""},
      {"layered with alpha 0", [](WindowFacts& f) { f.layeredAlpha = 0; }, u"transparent"},
      {"layered with alpha 1", [](WindowFacts& f) { f.layeredAlpha = 1; }, u""},
      {"layered without a constant alpha", [](WindowFacts& f) { f.layeredAlpha.reset(); }, u""},
      {"cloaked", [](WindowFacts& f) { f.cloaked = true; }, u"cloaked"},
      {"not cloaked", [](WindowFacts& f) { f.cloaked = false; }, u""},
      {"the system cannot tell", [](WindowFacts& f) { f.cloaked.reset(); }, u""},
      {"hung", [](WindowFacts& f) { f.hung = true; }, u"not responding"},
      {"elevated", [](WindowFacts& f) { f.elevated = true; }, u"elevated"},
      {"hidden and off-screen", [](WindowFacts& f) { f.visible = false, f.onMonitor = false; }, u"hidden, off-screen"},
      {"hung and hidden", [](WindowFacts& f) { f.hung = true, f.visible = false; }, u"hidden, not responding"},
      {"every reason",
       [](WindowFacts& f) {
         // This assignment replaces all that Seen() gave, so each fact is set here, also those a
         // change elsewhere would leave alone. The rectangle {5, 5, 5, 5} has neither width nor
         // height, yet "zero size" is said once.
         f = {.exists = true,
              .visible = false,
              .minimized = true,
              .rect = {5, 5, 5, 5},
              .onMonitor = false,
              .layeredAlpha = 0,
              .cloaked = true,
              .hung = true,
              .elevated = true,
              .markedHidden = true};
       },
       u"hidden by Zarvik, minimized, off-screen, zero size, transparent, cloaked, not responding, elevated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so that no change carries over to the next.
    WindowFacts facts = Seen();
    c.change(facts);
    EXPECT_EQ(StateText(facts), c.text);
  }
}

// The State of the window as a row listing it now reads it.
std::u16string StateRead(FakeTopLevelWindows& windows, WindowHandle window) {
  // The row's texts stay empty. The identity is asked for at this moment, so it is that of the
  // window being read; where no window has the handle, a default identity fills the row and the
  // State reads "gone".
  return ListedStateText(windows, {{}, {}, window, windows.IdentityOf(window).value_or(WindowIdentity{})});
}

// The mark Hide leaves goes once Zarvik reads the window visible and answering: its program showed it.
TEST(ReadStateText, RemovesTheMarkOfAWindowReadVisibleAndKeepsEveryOther) {
  struct Case {
    const char* name;
    bool visible;
    bool marked;
    bool hung;
    std::u16string text;
    // Whether the mark is there after the read: false also in the rows that never had one, so the
    // count of requests below has to look at marked as well.
    bool markKept;
  } cases[] = {
      {"hidden by Zarvik", false, true, false, u"hidden by Zarvik", true},
      {"hidden by Zarvik, not responding", false, true, true, u"hidden by Zarvik, not responding", true},
      {"marked, shown by its program", true, true, false, u"", false},
      {"marked, not responding: a Hide may still be on its way", true, true, true, u"not responding", true},
      {"hidden by its program", false, false, false, u"hidden", false},
      {"shown, never marked", true, false, false, u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTopLevelWindows windows;
    windows.windows = {{0x2A, u"t", u"C", c.visible}};
    windows.windows[0].marked = c.marked;
    windows.windows[0].facts.hung = c.hung;
    EXPECT_EQ(StateRead(windows, 0x2A), c.text);
    EXPECT_EQ(windows.windows[0].marked, c.markKept);
    // One request where a mark was there and goes, none otherwise: a read must not send an unmark
    // to a window that bears no mark, nor to one whose mark stays.
    EXPECT_EQ(std::count(windows.requests.begin(), windows.requests.end(), "unmark 0000002A"),
              c.marked && !c.markKept ? 1 : 0);
  }
  FakeTopLevelWindows none;
  EXPECT_EQ(StateRead(none, 0x2A), u"gone") << "a window that has gone";
  // With no window behind the handle there is nothing to unmark.
  EXPECT_EQ(std::count(none.requests.begin(), none.requests.end(), "unmark 0000002A"), 0);
}

// Hide marks, Show unmarks; a window its own program shows and hides again reads "hidden" once Zarvik
// has read it shown in between, and "hidden by Zarvik" while no read saw it shown.
TEST(ReadStateText, FollowsTheMarkThroughHideShowAndTheWindowsOwnProgram) {
  FakeTopLevelWindows windows;
  windows.windows = {{0x10, u"t", u"C"}};
  // Refers to an element of the vector, so the list must not grow or be replaced while this is in
  // use.
  FakeTopLevelWindows::Window& window = windows.windows[0];
  const std::vector<WindowRecord> records = {{{u"t", "t"}, {u"C", "C"}, 0x10}};
  // Changes the visibility only and leaves the mark as it is, unlike ShowRecordedWindows.
  auto programShows = [&](bool shown) { window.visible = shown; };

  // The last argument is true for a Hide and false for a Show.
  ShowRecordedWindows(windows, records, true);
  EXPECT_EQ(StateRead(windows, 0x10), u"hidden by Zarvik");
  // Reading a hidden window does not use up its mark.
  EXPECT_EQ(StateRead(windows, 0x10), u"hidden by Zarvik") << "read again, in a later run say";
  ShowRecordedWindows(windows, records, false);
  EXPECT_EQ(StateRead(windows, 0x10), u"");
  programShows(false);
  EXPECT_EQ(StateRead(windows, 0x10), u"hidden") << "Show took the mark away";

  programShows(true);
  ShowRecordedWindows(windows, records, true);
  // Shown and hidden again between two reads: no read came in time to remove the mark, so the
  // State still names Zarvik.
  programShows(true);
  programShows(false);
  EXPECT_EQ(StateRead(windows, 0x10), u"hidden by Zarvik") << "no read saw it shown";
  programShows(true);
  // This read finds the window visible and removes the mark, which is why the next hiding reads as
  // the program's own.
  EXPECT_EQ(StateRead(windows, 0x10), u"");
  programShows(false);
  EXPECT_EQ(StateRead(windows, 0x10), u"hidden") << "its program hid it";
}

// The count changes more than the noun: "its program runs" becomes "their programs run", and the
// last "it" becomes "them".
TEST(UnreachedElevatedText, SaysHowManyAndWhatReachesThem) {
  EXPECT_EQ(UnreachedElevatedText(1),
            "1 window did not take the change, since its program runs as administrator. File > Run as "
            "Administrator starts Zarvik again so that it can reach it.");
  EXPECT_EQ(UnreachedElevatedText(3),
            "3 windows did not take the change, since their programs run as administrator. File > Run as "
            "Administrator starts Zarvik again so that it can reach them.");
}

// Without a name the space before the bracket goes too. 4294967295 is the largest 32-bit unsigned
// value and must not be printed as -1.
TEST(ProcessText, IsTheFileNameAndTheIdOrTheIdAlone) {
  EXPECT_EQ(ProcessText({1204, u"notepad.exe"}), u"notepad.exe (1204)");
  EXPECT_EQ(ProcessText({4294967295u, u"a b.exe"}), u"a b.exe (4294967295)");
  EXPECT_EQ(ProcessText({1204, u""}), u"(1204)");
  EXPECT_EQ(ProcessText({0, u""}), u"(0)");
}

// A Hide needs only that the window is not visible. A Show needs three facts: visible, not
// minimized and on a monitor. A hidden, minimized window has therefore taken a Hide but still
// waits after a Show. A window that has gone is neither taken nor waiting, whatever its other
// facts say.
TEST(ChangeStateOf, AHideIsTakenOnceHiddenAShowOnceTheWindowCanBeSeen) {
  struct Case {
    const char* name;
    void (*change)(WindowFacts&);
    ChangeState hide, show;
  } cases[] = {
      {"shown on a monitor", [](WindowFacts&) {}, ChangeState::waiting, ChangeState::taken},
      {"hidden", [](WindowFacts& f) { f.visible = false; }, ChangeState::taken, ChangeState::waiting},
      {"shown but minimized: not yet restored", [](WindowFacts& f) { f.minimized = true; }, ChangeState::waiting,
       ChangeState::waiting},
      {"hidden and minimized", [](WindowFacts& f) { f.visible = false, f.minimized = true; }, ChangeState::taken,
       ChangeState::waiting},
      {"shown off the monitors: not yet moved in", [](WindowFacts& f) { f.onMonitor = false; }, ChangeState::waiting,
       ChangeState::waiting},
      {"hidden off the monitors", [](WindowFacts& f) { f.visible = false, f.onMonitor = false; }, ChangeState::taken,
       ChangeState::waiting},
      // Reasons that neither change can remove do not hold a change up.
      {"shown, hung", [](WindowFacts& f) { f.hung = true; }, ChangeState::waiting, ChangeState::taken},
      {"hidden, hung", [](WindowFacts& f) { f.visible = false, f.hung = true; }, ChangeState::taken,
       ChangeState::waiting},
      {"shown, transparent and cloaked", [](WindowFacts& f) { f.layeredAlpha = 0, f.cloaked = true; },
       ChangeState::waiting, ChangeState::taken},
      {"shown, zero size",
       [](WindowFacts& f) {
         f.rect = {10, 10, 10, 10};
       },
       ChangeState::waiting, ChangeState::taken},
      {"gone", [](WindowFacts& f) { f = {}; }, ChangeState::gone, ChangeState::gone},
      {"gone, with facts left over", [](WindowFacts& f) { f.exists = false; }, ChangeState::gone, ChangeState::gone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same facts are judged twice, as if read after a Hide and as if read after a Show.
    WindowFacts facts = Seen();
    c.change(facts);
    EXPECT_EQ(ChangeStateOf(facts, true), c.hide) << "after a Hide";
    EXPECT_EQ(ChangeStateOf(facts, false), c.show) << "after a Show";
  }
}

TEST(PlaceInWorkArea, MovesAsLittleAsItMustAndCutsOnlyWhatDoesNotFit) {
  // The top is 40 and not 0, so that a placement that takes the work area to start at the origin
  // fails.
  const ScreenRect work{0, 40, 1280, 800};
  struct Case {
    const char* name;
    // Each axis is placed by itself. {5000, 3000, 5300, 3200} is 300 by 200, so its right and
    // bottom edges go to 1280 and 800 and its left and top to 980 and 600. A width of 2000 is cut
    // to 1280 from the left edge, while the top of 100 and the height of 200 stay.
    ScreenRect place;
    ScreenRect placed;
  } cases[] = {
      {"far up and left", {-20000, -20000, -19800, -19900}, {0, 40, 200, 140}},
      {"far down and right", {5000, 3000, 5300, 3200}, {980, 600, 1280, 800}},
      {"above the work area only", {100, -500, 400, -300}, {100, 40, 400, 240}},
      {"left of it only", {-900, 200, -500, 260}, {0, 200, 400, 260}},
      {"wider than the work area", {-3000, 100, -1000, 300}, {0, 100, 1280, 300}},
      {"larger both ways", {-5000, -5000, 5000, 5000}, {0, 40, 1280, 800}},
      {"zero size", {-100, -100, -100, -100}, {0, 40, 0, 40}},
      {"inside already", {10, 50, 110, 150}, {10, 50, 110, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceInWorkArea(c.place, work), c.placed);
  }
}

TEST(ShowRecordedWindows, ShowMovesAWindowOnNoMonitorIntoTheNearestWorkAreaAfterShowingIt) {
  FakeTopLevelWindows windows;
  windows.workArea = {0, 0, 1000, 700};
  // Facts of a window that lies on no monitor, with the rest left at their defaults.
  auto off = [](ScreenRect rect, bool visible, bool minimized = false) {
    return WindowFacts{.exists = true, .visible = visible, .minimized = minimized, .rect = rect, .onMonitor = false};
  };
  windows.windows = {
      {0x10, u"hidden far away", u"A", false, off({-20000, -20000, -19800, -19900}, false)},
      {0x20, u"shown far away", u"A", true, off({3000, 100, 3300, 300}, true)},
      {0x30, u"too large", u"A", false, off({-9000, 0, -7000, 900}, false)},
      {0x40, u"minimized, comes back far away", u"A", true, off({-500, -500, -300, -400}, true, true)},
      {0x50, u"hidden on a monitor", u"A", false, {.exists = true, .visible = false, .rect = {300, 200, 500, 300}}},
  };
  std::vector<WindowRecord> records;
  // The records name the windows by handle, in the order of the list, which is the order of the
  // requests expected below.
  for (const auto& window : windows.windows) records.push_back({{u"row", "row"}, {u"A", "A"}, window.handle});
  ShowRecordedWindows(windows, records, false);
  // Each move comes right after its own window's show. 0x20 is shown already and is still sent a
  // show, then moved from 3000 to 700, as its 300 pixels end at 1000. Only 0x30, 2000 by 900,
  // exceeds the 1000 by 700 area, so only its move carries "size". 0x50 is on a monitor and is not
  // moved.
  EXPECT_EQ(windows.Changes(), (std::vector<std::string>{
                                   "show 00000010",
                                   "move 00000010 0,0,200,100",
                                   "show 00000020",
                                   "move 00000020 700,100,1000,300",
                                   "show 00000030",
                                   "move 00000030 0,0,1000,700, size",
                                   "show 00000040",
                                   "move 00000040 0,0,200,100",
                                   "show 00000050",
                               }));

  // Empties the log, so that the next comparison sees the Hide's requests alone.
  windows.requests.clear();
  ShowRecordedWindows(windows, records, true);
  EXPECT_EQ(windows.Changes(), (std::vector<std::string>{"hide 00000010", "hide 00000020", "hide 00000030",
                                                         "hide 00000040", "hide 00000050"}))
      << "Hide moves nothing";
}

}  // namespace
}  // namespace zarvik
