#include "winlist/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvik {
namespace {

constexpr std::string_view applicationTitle = "Zarvik Ver 1.04";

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
    const ListingContext context{applicationTitle, 0, 0};
    EXPECT_EQ(ListingAdmits(context, c.title, c.className, query.Query()), c.admitted);
    EXPECT_TRUE(query.asked.empty());
  }
}

TEST(ListingAdmits, TitleWithAnEmbeddedZeroByteIsNotTheApplicationsTitle) {
  using namespace std::string_view_literals;
  RecordingQuery query;
  const ListingContext context{applicationTitle, 0, 0};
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
    const ListingContext context{applicationTitle, 0, 1};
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
    const ListingContext context{applicationTitle, c.argumentCount, c.restrictFlag};
    EXPECT_EQ(ListingAdmits(context, "Title", "Cls", query.Query()), !c.restricted);
    EXPECT_EQ(query.asked.size(), c.restricted ? 1u : 0u);
  }
}

}  // namespace
}  // namespace zarvik
