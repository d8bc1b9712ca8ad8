// Windows whose titles the ANSI code page cannot all hold: the list shows, finds and sorts them as they
// are, and an item line names a window only when its texts are exactly the line's bytes. Run under the
// Western system and under the Japanese one, whose code page holds Cyrillic and full-width letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "driver.h"

namespace zarvik::e2e {
namespace {

constexpr char kUnicodeClass[] = "ZvUnicode";

// The list's rows of the fixture's windows, read through LVM_GETITEMTEXTW, in list order.
std::vector<ListRow> FixtureRowsUtf8(const RemoteListView& list, const Fixture& fixture) {
  std::vector<ListRow> rows;
  for (const ListRow& row : list.RowsUtf8()) {
    for (HWND window : fixture.Windows())
      if (row.handleText == HandleTextOf(window)) rows.push_back(row);
  }
  return rows;
}

TEST(UnicodeTitles, TheListShowsEachTitleExactly) {
  Fixture fixture({.windows = UnicodeTitledWindows(kUnicodeClass)});
  ASSERT_EQ(WindowTextUtf8(fixture.Windows()[0]), kUnicodeTitles[0].utf8) << "the fixture keeps the Unicode title";
  Zarvik zarvik;
  const std::vector<ListRow> rows = FixtureRowsUtf8(zarvik.List(), fixture);
  ASSERT_EQ(rows.size(), kUnicodeTitles.size()) << "every window listed once, whatever its code page can hold";
  for (std::size_t i = 0; i < kUnicodeTitles.size(); ++i) {
    SCOPED_TRACE(kUnicodeTitles[i].utf8);
    const HWND window = fixture.Windows()[i];
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const ListRow& r) { return r.handleText == HandleTextOf(window); });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->title, kUnicodeTitles[i].utf8);
    EXPECT_EQ(row->className, kUnicodeClass);
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

struct NamingCase {
  const char* name;
  std::string line;                            // ANSI bytes
  std::vector<std::string> western, japanese;  // the titles listed
};

// "???" and "ABC" are what the ANSI functions give for the Cyrillic and the full-width titles on a
// Western system; "Caf\xE9" is "Café" there and no text of 932; the bytes of "Мир" in 932 are "Мир" there
// and "„M„y„‚" on a Western system, which no window bears.
const std::vector<NamingCase> kNamingCases = {
    {"question marks", "ZvUnicode,???", {}, {}},
    {"the ASCII look-alike", "ZvUnicode,ABC", {"ABC"}, {"ABC"}},
    {"a Western letter", "ZvUnicode,Caf\xE9", {"Café"}, {}},
    {"Cyrillic in 932", "ZvUnicode,\x84\x4D\x84\x79\x84\x82", {}, {"Мир"}},
};

TEST(UnicodeTitles, AnItemLineNamesOnlyTheWindowWhoseTextsAreExactlyItsBytes) {
  Fixture fixture({.windows = UnicodeTitledWindows(kUnicodeClass)});
  const std::string folder = ScratchFolder("unicode item lines");
  for (const NamingCase& naming : kNamingCases) {
    SCOPED_TRACE(naming.name);
    const std::string path = folder + "\\names.itm";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << naming.line << "\r\n";
    Zarvik zarvik({path});
    std::vector<std::string> listed = Titles(zarvik.List().RowsUtf8());
    EXPECT_EQ(listed, JapaneseSystem() ? naming.japanese : naming.western);
    EXPECT_EQ(zarvik.Close(), 0u);
  }
}

// Type-ahead compares the real title in any letter case: "ab" is the ASCII title, never its full-width
// look-alike, and Cyrillic and Polish letters are found in the other case.
TEST(UnicodeTitles, TypeAheadFindsTheRealTitleInAnyCase) {
  Fixture fixture({.windows = UnicodeTitledWindows(kUnicodeClass)});
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  auto focusedTitle = [&] {
    const std::vector<ListRow> rows = list.RowsUtf8();
    const int focused = list.Focused();
    return focused >= 0 && focused < static_cast<int>(rows.size()) ? rows[focused].title : std::string("(none)");
  };
  const std::vector<ListRow> rows = list.RowsUtf8();
  // From a row that no case finds first, so that each search moves the focus.
  const auto start = std::find_if(rows.begin(), rows.end(), [](const ListRow& row) {
    return row.className == kUnicodeClass && row.title == "ABC";
  });
  ASSERT_NE(start, rows.end());
  list.ClickRow(static_cast<int>(start - rows.begin()));
  WakeInput();
  struct Case {
    std::wstring typed;
    std::string found;
  } cases[] = {
      // From the full-width title, which a search of more than one character starts at, "ab" moves on.
      {L"мИ", "Мир"}, {L"ＡＢ", "ＡＢＣ"}, {L"ab", "ABC"}, {L"łÓ", "Łódź"}, {L"дО", "Дом"}, {L"CAFÉ", "Café"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    // The search starts afresh once the keys pause for longer than the list waits for the next one. Each
    // character finds the title already (no other title starts with the first, and the focus was
    // elsewhere), and is checked at once, so that one taken and ignored shows.
    Sleep(1000);
    for (wchar_t character : c.typed) {
      TypeText(std::wstring(1, character));
      EXPECT_TRUE(WaitUntil([&] { return focusedTitle() == c.found; }, milliseconds(300)))
          << "after " << Utf8(std::wstring(1, character)) << ": " << focusedTitle();
    }
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

// The title sort orders the real titles by the user's collation; in the ANSI code page's bytes several
// of them would be equal ("???" twice, "ABC" twice) and keep their order.
TEST(UnicodeTitles, TheTitleSortOrdersTheRealTitles) {
  Fixture fixture({.windows = UnicodeTitledWindows(kUnicodeClass)});
  Zarvik zarvik;
  std::vector<std::string> ascending;
  for (const UnicodeTitle& title : kUnicodeTitles) ascending.push_back(title.utf8);
  std::stable_sort(ascending.begin(), ascending.end(), [](const std::string& a, const std::string& b) {
    const std::wstring first = Wide(a), second = Wide(b);
    return CompareStringW(GetThreadLocale(), 0, first.c_str(), -1, second.c_str(), -1) == CSTR_LESS_THAN;
  });
  auto at = [&](const char* title) { return std::find(ascending.begin(), ascending.end(), title) - ascending.begin(); };
  // Whichever order the listing gives them, equal keys would stand in the same order both ways.
  ASSERT_LT(at("Дом"), at("Мир"));
  ASSERT_LT(at("ABC"), at("Café"));
  const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());

  std::vector<std::string> listed;
  auto sortedAs = [&](const std::vector<std::string>& expected) {
    return WaitUntil([&] { return (listed = Titles(FixtureRowsUtf8(zarvik.List(), fixture))) == expected; });
  };
  zarvik.List().ClickHeader(0);
  EXPECT_TRUE(sortedAs(ascending)) << "ascending: " << testing::PrintToString(listed);
  zarvik.List().ClickHeader(0);
  EXPECT_TRUE(sortedAs(descending)) << "descending: " << testing::PrintToString(listed);
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
