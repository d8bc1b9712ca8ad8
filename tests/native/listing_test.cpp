#include "winlist/listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fake_top_level_windows.h"
#include "ui/window_columns.h"
#include "window_texts.h"

namespace zarvik {
namespace {

// The case tables spell this title out again as ASCII text. A change here must be made there too,
// or the application title cases would test an ordinary window.
constexpr std::u16string_view kApplicationTitle = u"Zarvik Ver 1.04";

// A text that every code page holds, as its own exact ANSI form.
WindowText Ascii(std::string_view text) { return AnsiText(text); }

// Answers from a fixed list and notes every question, so a test can tell whether it was asked.
struct RecordingQuery {
  // Lines in the form class,title, matched whole and byte for byte.
  std::vector<std::string> named;
  std::vector<std::string> asked;

  // The returned query captures this and writes to asked, so the RecordingQuery must outlive it.
  ItemListQuery Query() {
    return [this](std::string_view className, std::string_view title) {
      std::string key = std::string(className) + "," + std::string(title);
      // Noted before the search, so a question that finds no line is recorded too.
      asked.push_back(key);
      for (const std::string& line : named) {
        if (line == key) return true;
      }
      return false;
    };
  }
};

TEST(ListingAdmits, LeavesOutTheApplicationsTitleEmptyTitlesAndIme) {
  struct Case {
    const char* name;
    WindowText title;
    WindowText className;
    bool admitted;
  } cases[] = {
      {"application title", Ascii("Zarvik Ver 1.04"), Ascii("TPlovent1"), false},
      {"application title, any class", Ascii("Zarvik Ver 1.04"), Ascii("Notepad"), false},
      {"title differing in case", Ascii("zarvik ver 1.04"), Ascii("TPlovent1"), true},
      {"title with a trailing space", Ascii("Zarvik Ver 1.04 "), Ascii("TPlovent1"), true},
      {"title cut short", Ascii("Zarvik Ver 1.0"), Ascii("TPlovent1"), true},
      {"empty title", Ascii(""), Ascii("Notepad"), false},
      {"empty title and class", Ascii(""), Ascii(""), false},
      {"IME", Ascii("Default IME"), Ascii("IME"), false},
      {"ime", Ascii("Default IME"), Ascii("ime"), true},
      {"IME2", Ascii("Default IME"), Ascii("IME2"), true},
      {"IM", Ascii("Default IME"), Ascii("IM"), true},
      {"ordinary window", Ascii("Untitled - Notepad"), Ascii("Notepad"), true},
      {"empty class", Ascii("Title"), Ascii(""), true},
      // The real texts decide, not what they would turn into in the ANSI code page.
      {"application title in full-width letters", {u"Ｚarvik Ver 1.04", std::nullopt}, Ascii("TPlovent1"), true},
      {"title without an ANSI form", {u"Мир", std::nullopt}, Ascii("Cls"), true},
      {"class IME in full-width letters", Ascii("Default IME"), {u"ＩＭＥ", std::nullopt}, true},
      {"a title that only a look-alike gives", {u"\u200B", std::nullopt}, Ascii("Cls"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingQuery query;
    // No arguments and flag 0 make an unrestricted listing. The query names no window, so a
    // listing that asked it and heeded the answer would refuse the admitted cases as well.
    const ListingContext context{kApplicationTitle, 0, 0};
    EXPECT_EQ(ListingAdmits(context, c.title, c.className, query.Query()), c.admitted);
    EXPECT_TRUE(query.asked.empty());
  }
}

TEST(ListingAdmits, TitleWithAnEmbeddedZeroIsNotTheApplicationsTitle) {
  using namespace std::string_view_literals;
  RecordingQuery query;
  const ListingContext context{kApplicationTitle, 0, 0};
  // The sv literal keeps all 17 characters. A plain literal would turn into a view that ends at
  // the zero, 15 characters long and equal to the application title.
  EXPECT_TRUE(ListingAdmits(context, Ascii("Zarvik Ver 1.04\0x"sv), Ascii("Cls"), query.Query()));
}

TEST(ListingAdmits, RestrictedListingAsksOnlyAboutWindowsThatPassedTheOtherTestsWithTheirAnsiForms) {
  struct Case {
    const char* name;
    WindowText title;
    WindowText className;
    std::optional<std::string> asked;  // the line the item list was asked about; none: not asked
    bool admitted;
  } cases[] = {
      {"application title", Ascii("Zarvik Ver 1.04"), Ascii("Named"), std::nullopt, false},
      {"empty title", Ascii(""), Ascii("Named"), std::nullopt, false},
      {"IME", Ascii("Named"), Ascii("IME"), std::nullopt, false},
      {"named window", Ascii("Named"), Ascii("Cls"), "Cls,Named", true},
      {"unnamed window", Ascii("Other"), Ascii("Cls"), "Cls,Other", false},
      {"named by its ANSI form", {u"Café", "Caf\xE9"}, Ascii("Cls"), "Cls,Caf\xE9", true},
      // The line "Cls,???" is what the ANSI functions would give for these: it names none of them.
      {"title without an ANSI form", {u"Мир", std::nullopt}, Ascii("Cls"), std::nullopt, false},
      {"class without an ANSI form", Ascii("???"), {u"Класс", std::nullopt}, std::nullopt, false},
      {"full-width title, whose look-alike is named", {u"ＡＢＣ", std::nullopt}, Ascii("Cls"), std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingQuery query{
        {"Named,Zarvik Ver 1.04", "Named,", "IME,Named", "Cls,Named", "Cls,Caf\xE9", "Cls,???", "Cls,ABC", "?????,???"},
        {}};
    const ListingContext context{kApplicationTitle, 0, 1};
    EXPECT_EQ(ListingAdmits(context, c.title, c.className, query.Query()), c.admitted);
    if (c.asked) {
      EXPECT_EQ(query.asked, std::vector<std::string>{*c.asked});
    } else {
      EXPECT_TRUE(query.asked.empty());
    }
  }
}

// An argument count above 0 restricts the listing with flag 0 as with flag 1. Without arguments
// flag 1 restricts it, while flag 2 leaves it open.
TEST(ListingAdmits, RestrictsWhenStartedWithArgumentsWhateverTheFlag) {
  struct Case {
    int argumentCount;
    int restrictFlag;
    bool restricted;
  } cases[] = {
      {0, 0, false}, {0, 1, true}, {1, 0, true}, {1, 1, true}, {3, 0, true}, {0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "arguments " << c.argumentCount << ", flag " << c.restrictFlag);
    RecordingQuery query;  // names no window
    const ListingContext context{kApplicationTitle, c.argumentCount, c.restrictFlag};
    EXPECT_EQ(ListingAdmits(context, Ascii("Title"), Ascii("Cls"), query.Query()), !c.restricted);
    // A restricted listing asks exactly one question about the window, an open one none.
    EXPECT_EQ(query.asked.size(), c.restricted ? 1u : 0u);
  }
}

std::vector<WindowRecord> Listed(FakeTopLevelWindows& windows, const ListingContext& context,
                                 const ItemListQuery& query) {
  std::vector<WindowRecord> records;
  ListTopLevelWindows(windows, context, query, [&](WindowRecord record) { records.push_back(std::move(record)); });
  return records;
}

// The desktop of the listing tests, in the enumeration's order.
std::vector<FakeTopLevelWindows::Window> Desktop() {
  // Two handles have the top bit set, which would expose a sign extension or a lost bit in their
  // text form. The application's own window, the one with an empty title and the IME one are there
  // to be left out.
  return {
      {0x2A, u"Notes", u"NotesFrame"},
      {0x10, std::u16string(kApplicationTitle), u"TApplication"},
      {0x8001002C, u"hidden tool", u"ToolFrame", false},
      {0x30, u"", u"Untitled"},
      {0x40, u"Default IME", u"IME"},
      {0xFFFFFFFF, u"Clock", u"ClockFrame"},
      {0x50, u"Мир", u"NotesFrame"},
  };
}

TEST(ListTopLevelWindows, ListsTheAdmittedWindowsInTheEnumerationsOrder) {
  FakeTopLevelWindows windows;
  windows.windows = Desktop();
  RecordingQuery query;
  std::vector<WindowRecord> records = Listed(windows, {kApplicationTitle, 0, 0}, query.Query());
  EXPECT_EQ(records, (std::vector<WindowRecord>{{Ascii("Notes"), Ascii("NotesFrame"), 0x0000002A},
                                                {Ascii("hidden tool"), Ascii("ToolFrame"), 0x8001002C},
                                                {Ascii("Clock"), Ascii("ClockFrame"), 0xFFFFFFFF},
                                                {{u"Мир", std::nullopt}, Ascii("NotesFrame"), 0x00000050}}));
  EXPECT_TRUE(query.asked.empty());
  std::vector<std::string> classReads, titleReads;
  for (const std::string& request : windows.requests) {
    if (request.rfind("class ", 0) == 0) classReads.push_back(request);
    if (request.rfind("title ", 0) == 0) titleReads.push_back(request);
  }
  EXPECT_EQ(titleReads.size(), windows.windows.size()) << "each title read once";
  EXPECT_EQ(classReads,
            (std::vector<std::string>{"class 0000002A", "class 8001002C", "class 00000040", "class FFFFFFFF"}))
      << "each distinct class read once, only for a window whose title the rule admits";
  EXPECT_TRUE(windows.Changes().empty()) << "listing changes no window";
}

// The names read by atom last for one listing: the next reads them again, and a window whose class has
// gone meanwhile (atom 0) is read on its own.
TEST(ListTopLevelWindows, ReadsEachClassOnceByItsAtomForOneListingOnly) {
  FakeTopLevelWindows windows;
  windows.windows = {
      {0x10, u"one", u"FrameA"}, {0x20, u"two", u"framea"}, {0x30, u"three", u"FrameB"}, {0x40, u"four", u"FrameA"}};
  RecordingQuery query;
  auto classReads = [&] {
    std::vector<std::string> reads;
    for (const std::string& request : windows.requests)
      if (request.rfind("class ", 0) == 0) reads.push_back(request);
    windows.requests.clear();
    return reads;
  };
  std::vector<WindowRecord> records = Listed(windows, {kApplicationTitle, 0, 0}, query.Query());
  // One atom for the two letter cases, as the window system's atom table has it: its windows read alike.
  EXPECT_EQ(records, (std::vector<WindowRecord>{{Ascii("one"), Ascii("FrameA"), 0x00000010},
                                                {Ascii("two"), Ascii("FrameA"), 0x00000020},
                                                {Ascii("three"), Ascii("FrameB"), 0x00000030},
                                                {Ascii("four"), Ascii("FrameA"), 0x00000040}}));
  EXPECT_EQ(classReads(), (std::vector<std::string>{"class 00000010", "class 00000030"}));
  windows.windows[0].className = u"FrameC";
  records = Listed(windows, {kApplicationTitle, 0, 0}, query.Query());
  EXPECT_EQ(records.front().className, Ascii("FrameC")) << "a name is kept for its listing only";
  EXPECT_EQ(classReads(), (std::vector<std::string>{"class 00000010", "class 00000020", "class 00000030"}));
}

TEST(ListTopLevelWindows, ARestrictedListingHoldsOnlyTheNamedWindows) {
  struct Case {
    const char* name;
    int argumentCount;
    int restrictFlag;
  } cases[] = {{"started with an item file", 1, 0}, {"Open Item", 0, 1}, {"both", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTopLevelWindows windows;
    windows.windows = Desktop();
    RecordingQuery query{{"NotesFrame,Notes", "ClockFrame,clock", "IME,Default IME", "Untitled,", "NotesFrame,???"},
                         {}};
    std::vector<WindowRecord> records =
        Listed(windows, {kApplicationTitle, c.argumentCount, c.restrictFlag}, query.Query());
    EXPECT_EQ(records, (std::vector<WindowRecord>{{Ascii("Notes"), Ascii("NotesFrame"), 0x0000002A}}));
    EXPECT_EQ(query.asked, (std::vector<std::string>{"NotesFrame,Notes", "ToolFrame,hidden tool", "ClockFrame,Clock"}))
        << "asked about the windows that passed the other tests only";
  }
}

TEST(ShowRecordedWindows, AsksForEachRecordsWindowFromTheTopAndPassesOverOneWithNoWindow) {
  std::vector<WindowRecord> records;
  for (WindowHandle handle : {0x2Au, 0x8001002Cu, 0x99u, 0x3Bu})
    records.push_back({Ascii("window"), Ascii("Cls"), handle});
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "Hide" : "Show");
    FakeTopLevelWindows windows;
    windows.windows = {
        {0x2A, u"first", u"A", !hide}, {0x8001002C, u"high bit", u"D", !hide}, {0x3B, u"short", u"G", !hide}};
    EXPECT_EQ(ShowRecordedWindows(windows, records, hide), std::vector<std::size_t>{2}) << "00000099: no window";
    const std::string verb = hide ? "hide " : "show ";
    EXPECT_EQ(windows.Changes(), (std::vector<std::string>{verb + "0000002A", verb + "8001002C", verb + "0000003B"}));
    for (const auto& window : windows.windows) EXPECT_EQ(window.visible, !hide) << std::hex << window.handle;
  }
}

// A row acts on and reads of its window only while the handle names the window listed: the same
// process, thread and class. Otherwise the window is gone: Hide and Show pass it over and say so, its
// State reads "gone" and its Process stays as read before, or empty.
TEST(ListedWindow, OnlyTheWindowListedIsActedOnAndRead) {
  const WindowIdentity listed{100, 7, 0xC001};
  using Windows = FakeTopLevelWindows;
  struct Case {
    const char* what;
    std::function<void(Windows&)> change;
    bool gone;
    std::u16string process;  // of a row that had not read it before: its own program's, or none
  } cases[] = {
      {"still the window listed", [](Windows&) {}, false, u"notes.exe (100)"},
      {"retitled and hidden by its program",
       [](Windows& w) {
         w.windows[0].title = u"other";
         w.windows[0].visible = false;
       },
       false, u"notes.exe (100)"},
      {"ended with its program", [](Windows& w) { w.windows.clear(); }, true, u""},
      {"ended, its program still running",
       [](Windows& w) {
         w.windows[0] = {.handle = 0x2B, .process = {100, u"notes.exe"}};
       },
       true, u"notes.exe (100)"},
      {"its handle taken by another program's new window",
       [](Windows& w) {
         w.windows[0].identity = {200, 9, 0xC002};
         w.windows[0].process = {200, u"other.exe"};
         w.windows[0].facts.minimized = true;
       },
       true, u""},
      {"its handle taken by a window of a program started since under the same process id",
       [](Windows& w) {
         w.windows[0].identity = {100, 9, 0xC002};
         w.windows[0].process = {100, u"other.exe"};
         w.startedSinceEnumeration = {100};
       },
       true, u""},
      {"its handle taken by a window of another thread of its program",
       [](Windows& w) { w.windows[0].identity.thread = 8; }, true, u"notes.exe (100)"},
      {"its handle taken by a window of another class of its thread",
       [](Windows& w) { w.windows[0].identity.classAtom = 0xC005; }, true, u"notes.exe (100)"},
  };
  for (const Case& c : cases) {
    for (bool hide : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (hide ? ", Hide" : ", Show"));
      FakeTopLevelWindows windows;
      windows.windows = {{0x2A,
                          u"Notes",
                          u"NotesFrame",
                          !hide,
                          {.exists = true, .visible = !hide, .rect = {10, 10, 210, 110}},
                          {100, u"notes.exe"}}};
      windows.windows[0].identity = listed;
      std::vector<WindowRecord> records = Listed(windows, {u"Zarvik", 0, 0}, [](auto, auto) { return true; });
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].identity, listed);
      ListingReads listing(windows);
      const WindowRow readBefore(records[0], listing);
      EXPECT_EQ(readBefore.Process(), u"notes.exe (100)");
      const WindowRow notReadBefore(records[0], listing);
      c.change(windows);

      windows.requests.clear();
      EXPECT_EQ(ShowRecordedWindows(windows, records, hide),
                c.gone ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
      EXPECT_EQ(windows.Changes().empty(), c.gone) << "acted on";
      EXPECT_EQ(notReadBefore.State() == u"gone", c.gone)
          << "State: " << std::string(notReadBefore.State().begin(), notReadBefore.State().end());
      EXPECT_EQ(notReadBefore.Process(), c.process);
      EXPECT_EQ(readBefore.Process(), u"notes.exe (100)") << "kept as read";
      ChangeWatch watch{0x2A, listed, hide};
      WindowFacts facts;
      EXPECT_EQ(LookAtChange(windows, watch, facts) == ChangeState::gone, c.gone) << "the look after the change";
      for (const std::string& request : windows.requests) {
        const bool ownProgram = request == "process 100" && !c.process.empty();
        EXPECT_TRUE(!c.gone || ownProgram || request.rfind("title", 0) == 0 || request.rfind("class", 0) == 0)
            << "read of another window: " << request;
      }
    }
  }
}

// Of the rows in view, each reads its Process and State as the list is painted. The Process is read by the
// process id the listing kept, with no look at the window, while that process ran before the listing
// began; one started since is taken as the row's only while the window is still the one listed. The State
// takes one look at who the window is, then its facts.
TEST(ListedWindow, ReadsTheProcessByTheListedIdAndTheStateWithOneLookAtTheWindow) {
  struct Case {
    const char* what;
    bool startedSince;  // the process of the listed id started after the listing began
    bool stillListed;   // the handle names the window listed
    std::u16string process;
    int processLooks;  // reads of who the window is for the Process
  } cases[] = {
      {"ran before the listing", false, true, u"notes.exe (100)", 0},
      {"ran before the listing, the handle now another window of it", false, false, u"notes.exe (100)", 0},
      {"started since the listing began", true, true, u"notes.exe (100)", 1},
      {"started since, the handle now another window of it", true, false, u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTopLevelWindows windows;
    windows.windows = {
        {0x2A, u"Notes", u"NotesFrame", false, {.exists = true, .rect = {10, 10, 210, 110}}, {100, u"notes.exe"}}};
    windows.windows[0].identity = {100, 7, 0xC001};
    std::vector<WindowRecord> records = Listed(windows, {u"Zarvik", 0, 0}, [](auto, auto) { return true; });
    ASSERT_EQ(records.size(), 1u);
    if (c.startedSince) windows.startedSinceEnumeration = {100};
    if (!c.stillListed) windows.windows[0].identity.thread = 8;
    ListingReads listing(windows);
    const WindowRow row(records[0], listing);

    windows.identityReads = 0;
    windows.requests.clear();
    EXPECT_EQ(row.Process(), c.process);
    EXPECT_EQ(windows.identityReads, c.processLooks);
    EXPECT_EQ(windows.requests,
              c.process.empty() ? std::vector<std::string>{} : std::vector<std::string>{"process 100"});

    windows.identityReads = 0;
    windows.requests.clear();
    EXPECT_EQ(row.State(), c.stillListed ? u"hidden" : u"gone");
    EXPECT_EQ(windows.identityReads, 1);
    EXPECT_EQ(windows.requests,
              c.stillListed ? std::vector<std::string>{"facts 0000002A"} : std::vector<std::string>{});
    row.Process();
    row.State();
    EXPECT_EQ(windows.identityReads, 1) << "each read once, then kept";
  }
}

// The rows of one listing share their process's text: a program is read once however many rows it
// has, and a new listing reads its programs anew (an id can name another program by then).
TEST(ListingReads, ReadsEachProgramOnceForTheRowsOfOneListing) {
  FakeTopLevelWindows windows;
  windows.windows = {{0x2A, u"One", u"Frame", true, {.exists = true}, {100, u"notes.exe"}},
                     {0x2B, u"Two", u"Frame", true, {.exists = true}, {100, u"notes.exe"}},
                     {0x2C, u"Three", u"Frame", true, {.exists = true}, {200, u"paint.exe"}}};
  for (auto& window : windows.windows) window.identity = {window.process.id, 7, 0xC001};
  ListingReads listing(windows);
  auto rowsOf = [&] {
    std::vector<WindowRow> rows;
    for (WindowRecord& record : Listed(windows, {u"Zarvik", 0, 0}, [](auto, auto) { return true; }))
      rows.emplace_back(std::move(record), listing);
    return rows;
  };
  std::vector<WindowRow> rows = rowsOf();
  ASSERT_EQ(rows.size(), 3u);
  windows.requests.clear();
  EXPECT_EQ(rows[0].Process(), u"notes.exe (100)");
  EXPECT_EQ(rows[1].Process(), u"notes.exe (100)");
  EXPECT_EQ(rows[2].Process(), u"paint.exe (200)");
  EXPECT_EQ(&rows[0].Process(), &rows[1].Process()) << "one text for the rows of one program";
  EXPECT_EQ(windows.requests, (std::vector<std::string>{"process 100", "process 200"}));

  // Process 100 has ended and its id went to another program, before the next listing.
  windows.windows[0].process.imageName = windows.windows[1].process.imageName = u"other.exe";
  rows.clear();
  listing.Clear();
  rows = rowsOf();
  windows.requests.clear();
  EXPECT_EQ(rows[1].Process(), u"other.exe (100)");
  EXPECT_EQ(windows.requests, std::vector<std::string>{"process 100"});
}

// A look at a window that Hide or Show was asked of: its change's state, and the move onto a monitor
// that a restored window on none gets, once.
TEST(LookAtChange, MovesARestoredWindowOnNoMonitorOnceAndNothingElse) {
  struct Case {
    const char* name;
    bool hide;
    bool visible, minimized, onMonitor;
    ChangeState state;
    std::vector<std::string> changes;
  };
  const ScreenRect off{-20000, -20000, -19800, -19900};
  const Case cases[] = {
      {"Show, still minimized", false, true, true, false, ChangeState::waiting, {}},
      {"Show, not yet shown", false, false, false, false, ChangeState::waiting, {}},
      {"Show, restored on a monitor", false, true, false, true, ChangeState::taken, {}},
      {"Show, restored on no monitor", false, true, false, false, ChangeState::waiting, {"move 0000002A 0,0,200,100"}},
      {"Hide, still shown on no monitor", true, true, false, false, ChangeState::waiting, {}},
      {"Hide, hidden on no monitor", true, false, false, false, ChangeState::taken, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    FakeTopLevelWindows windows;
    windows.windows = {{0x2A, u"window", u"Cls", test.visible}};
    windows.windows[0].facts.minimized = test.minimized;
    windows.windows[0].facts.onMonitor = test.onMonitor;
    windows.windows[0].facts.rect = off;
    ChangeWatch watch{0x2A, {}, test.hide};
    WindowFacts facts;
    EXPECT_EQ(LookAtChange(windows, watch, facts), test.state);
    EXPECT_EQ(facts.rect, off) << "the facts as read";
    EXPECT_EQ(windows.Changes(), test.changes);
    // A later look while the move is on its way does not move it again.
    LookAtChange(windows, watch, facts);
    EXPECT_EQ(windows.Changes(), test.changes);
  }
  FakeTopLevelWindows windows;
  ChangeWatch gone{0x2A, {}, false};
  WindowFacts facts;
  EXPECT_EQ(LookAtChange(windows, gone, facts), ChangeState::gone);
  EXPECT_TRUE(windows.Changes().empty());
}

}  // namespace
}  // namespace zarvik
