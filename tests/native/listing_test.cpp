#include "winlist/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_top_level_windows.h"

namespace zarvik {
namespace {

constexpr std::string_view kApplicationTitle = "Zarvik Ver 1.04";

// Answers from a fixed list and notes every question, so a test can tell whether it was asked.
struct RecordingQuery {
  std::vector<std::string> named;
  std::vector<std::string> asked;

  ItemListQuery Query() {
    return [this](std::string_view className, std::string_view title) {
      std::string key = std::string(className) + "," + std::string(title);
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
    std::string_view title;
    std::string_view className;
    bool admitted;
  } cases[] = {
      {"application title", "Zarvik Ver 1.04", "TPlovent1", false},
      {"application title, any class", "Zarvik Ver 1.04", "Notepad", false},
      {"title differing in case", "zarvik ver 1.04", "TPlovent1", true},
      {"title with a trailing space", "Zarvik Ver 1.04 ", "TPlovent1", true},
      {"title cut short", "Zarvik Ver 1.0", "TPlovent1", true},
      {"empty title", "", "Notepad", false},
      {"empty title and class", "", "", false},
      {"IME", "Default IME", "IME", false},
      {"ime", "Default IME", "ime", true},
      {"IME2", "Default IME", "IME2", true},
      {"IM", "Default IME", "IM", true},
      {"ordinary window", "Untitled - Notepad", "Notepad", true},
      {"empty class", "Title", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingQuery query;
    const ListingContext context{kApplicationTitle, 0, 0};
    EXPECT_EQ(ListingAdmits(context, c.title, c.className, query.Query()), c.admitted);
    EXPECT_TRUE(query.asked.empty());
  }
}

TEST(ListingAdmits, TitleWithAnEmbeddedZeroByteIsNotTheApplicationsTitle) {
  using namespace std::string_view_literals;
  RecordingQuery query;
  const ListingContext context{kApplicationTitle, 0, 0};
  EXPECT_TRUE(ListingAdmits(context, "Zarvik Ver 1.04\0x"sv, "Cls", query.Query()));
}

TEST(ListingAdmits, RestrictedListingAsksOnlyAboutWindowsThatPassedTheOtherTests) {
  struct Case {
    const char* name;
    std::string_view title;
    std::string_view className;
    bool asked;
    bool admitted;
  } cases[] = {
      {"application title", "Zarvik Ver 1.04", "Named", false, false},
      {"empty title", "", "Named", false, false},
      {"IME", "Named", "IME", false, false},
      {"named window", "Named", "Cls", true, true},
      {"unnamed window", "Other", "Cls", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingQuery query{{"Named,Zarvik Ver 1.04", "Named,", "IME,Named", "Cls,Named"}, {}};
    const ListingContext context{kApplicationTitle, 0, 1};
    EXPECT_EQ(ListingAdmits(context, c.title, c.className, query.Query()), c.admitted);
    if (c.asked) {
      ASSERT_EQ(query.asked.size(), 1u);
      EXPECT_EQ(query.asked[0], std::string(c.className) + "," + std::string(c.title));
    } else {
      EXPECT_TRUE(query.asked.empty());
    }
  }
}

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
    EXPECT_EQ(ListingAdmits(context, "Title", "Cls", query.Query()), !c.restricted);
    EXPECT_EQ(query.asked.size(), c.restricted ? 1u : 0u);
  }
}

std::vector<WindowRecord> Listed(FakeTopLevelWindows& windows, const ListingContext& context, const ItemListQuery& query) {
  std::vector<WindowRecord> records;
  ListTopLevelWindows(windows, context, query, [&](WindowRecord record) { records.push_back(std::move(record)); });
  return records;
}

// The desktop of the listing tests, in the enumeration's order.
std::vector<FakeTopLevelWindows::Window> Desktop() {
  return {
      {0x2A, "Notes", "NotesFrame"},
      {0x10, std::string(kApplicationTitle), "TApplication"},
      {0x8001002C, "hidden tool", "ToolFrame", false},
      {0x30, "", "Untitled"},
      {0x40, "Default IME", "IME"},
      {0xFFFFFFFF, "Clock", "ClockFrame"},
  };
}

TEST(ListTopLevelWindows, ListsTheAdmittedWindowsInTheEnumerationsOrder) {
  FakeTopLevelWindows windows;
  windows.windows = Desktop();
  RecordingQuery query;
  std::vector<WindowRecord> records = Listed(windows, {kApplicationTitle, 0, 0}, query.Query());
  EXPECT_EQ(records, (std::vector<WindowRecord>{{"Notes", "NotesFrame", "0000002A"},
                                                {"hidden tool", "ToolFrame", "8001002C"},
                                                {"Clock", "ClockFrame", "FFFFFFFF"}}));
  EXPECT_TRUE(query.asked.empty());
  EXPECT_EQ(windows.requests.size(), 2 * windows.windows.size()) << "each title and class read once";
  EXPECT_TRUE(windows.Changes().empty()) << "listing changes no window";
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
    RecordingQuery query{{"NotesFrame,Notes", "ClockFrame,clock", "IME,Default IME", "Untitled,"}, {}};
    std::vector<WindowRecord> records = Listed(windows, {kApplicationTitle, c.argumentCount, c.restrictFlag}, query.Query());
    EXPECT_EQ(records, (std::vector<WindowRecord>{{"Notes", "NotesFrame", "0000002A"}}));
    EXPECT_EQ(query.asked, (std::vector<std::string>{"NotesFrame,Notes", "ToolFrame,hidden tool", "ClockFrame,Clock"}))
        << "asked about the windows that passed the other tests only";
  }
}

TEST(ShowRecordedWindows, AsksForEachRecordsWindowFromTheTopAndPassesOverTextsThatAreNoHandle) {
  const std::vector<WindowRecord> records = {
      {"first", "A", "0000002A"}, {"not hexadecimal", "B", "0000002G"}, {"empty", "C", ""},
      {"high bit", "D", "8001002C"}, {"nine digits", "E", "100000001"}, {"gone", "F", "00000099"},
      {"short, lower case", "G", "3b"},
  };
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "Hide" : "Show");
    FakeTopLevelWindows windows;
    windows.windows = {{0x2A, "first", "A", !hide}, {0x8001002C, "high bit", "D", !hide}, {0x3B, "short", "G", !hide}};
    ShowRecordedWindows(windows, records, hide);
    const std::string verb = hide ? "hide " : "show ";
    EXPECT_EQ(windows.Changes(), (std::vector<std::string>{verb + "0000002A", verb + "8001002C", verb + "00000099",
                                                           verb + "0000003B"}));
    for (const auto& window : windows.windows) EXPECT_EQ(window.visible, !hide) << window.title;
  }
}

}  // namespace
}  // namespace zarvik
