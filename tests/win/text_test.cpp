// The conversions of window texts: into the ANSI code page, and from it into the console's code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/text_win.h"

namespace zarvik {
namespace {

// Under the Western code pages that the test prefix runs with (ANSI 1252, OEM 437).
TEST(AnsiToOemExactly, ConvertsWhatHasAnExactPlaceAndRefusesTheRest) {
  ASSERT_EQ(GetACP(), 1252u);
  ASSERT_EQ(GetOEMCP(), 437u);
  struct Case {
    const char* name;
    std::string ansi;
    std::optional<std::string> oem;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII", "Desk clock \"&%^", "Desk clock \"&%^"},
      {"accents", "Caf\xE9 \xC4\xDF", "Caf\x82 \x8E\xE1"},
      {"euro sign, not in 437", "50 \x80", std::nullopt},
      {"en dash, whose best fit would be a hyphen", "a \x96 b", std::nullopt},
      {"curly quote, whose best fit would be a quote", "\x93q\x94", std::nullopt},
      {"A with ring above, best fit an A", "\xC3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiToOemExactly(c.ansi), c.oem);
  }
}

// The system's own converter, as the window texts' exact forms use it: under the Western system (1252)
// and, in the Japanese pass, under 932.
TEST(Win32AnsiCodePage, GivesExactFormsOnlyWithoutBestFit) {
  const bool japanese = GetACP() == 932;
  ASSERT_TRUE(japanese || GetACP() == 1252) << GetACP();
  const Win32AnsiCodePage page;
  struct Case {
    const char* name;
    std::u16string text;
    std::optional<std::string> western, japaneseForm;
  } cases[] = {
      {"Cyrillic", u"Мир", std::nullopt, "\x84\x4D\x84\x79\x84\x82"},
      {"full-width letters, best fit ABC", u"ＡＢＣ", std::nullopt, "\x82\x60\x82\x61\x82\x62"},
      {"Polish letters, best fit Lodz", u"Łódź", std::nullopt, std::nullopt},
      {"Western letters", u"Café", "Caf\xE9", std::nullopt},
      {"the euro sign", u"€", "\x80", std::nullopt},
      {"a surrogate pair", u"\U0001F534 Live", std::nullopt, std::nullopt},
      {"an unpaired surrogate", std::u16string(u"a") + char16_t(0xD83D), std::nullopt, std::nullopt},
      {"a question mark of its own", u"Why?", "Why?", "Why?"},
      {"a trail byte that is a backslash in 932", u"ソ表", std::nullopt, "\x83\x5C\x95\x5C"},
      {"half-width katakana", u"ｿﾌﾄ", std::nullopt, "\xBF\xCC\xC4"},
      {"the full-width tilde of 932", u"\uFF5E", std::nullopt, "\x81\x60"},
      {"the wave dash, which 932 best-fits to the full-width tilde", u"\u301C", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExactAnsiForm(c.text, page), japanese ? c.japaneseForm : c.western);
  }
}

// The program's own texts for the "A" functions: a character without a place is the default character,
// never a look-alike.
TEST(Utf8ToAnsi, PutsInNoLookAlikes) {
  EXPECT_EQ(Utf8ToAnsi("About"), "About");
  EXPECT_EQ(Utf8ToAnsi("ＡＢＣ").find("ABC"), std::string::npos);
  EXPECT_EQ(Utf8ToAnsi("Łódź").find("Lodz"), std::string::npos);
  if (GetACP() == 1252) {
    EXPECT_EQ(Utf8ToAnsi("Café"), "Caf\xE9");
  }
}

// A reader whose buffer is too small gets the text cut, never an empty one, and never half a character.
TEST(CopyToBuffer, CutsAtACharacterBoundaryAndTerminates) {
  struct Case {
    const char* what;
    std::wstring text;
    int size;
    std::wstring expected;
  } cases[] = {
      {"room to spare", L"Desk clock", 64, L"Desk clock"},
      {"exactly room", L"Desk clock", 11, L"Desk clock"},
      {"cut", L"Desk clock", 5, L"Desk"},
      {"Japanese", L"ウィンドウ一覧", 4, L"ウィン"},
      {"room for the terminator only", L"Desk clock", 1, L""},
      {"a surrogate pair at the cut", L"ab\U0001F600c", 4, L"ab"},
      {"a surrogate pair that fits", L"ab\U0001F600c", 5, L"ab\U0001F600"},
      {"empty", L"", 8, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wchar_t buffer[80];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    CopyToBuffer(c.text, buffer, c.size);
    EXPECT_EQ(std::wstring(buffer), c.expected);
    EXPECT_EQ(buffer[c.size], L'#') << "nothing written past the buffer";
  }
  wchar_t untouched[2] = {L'#', L'#'};
  CopyToBuffer(L"Desk clock", untouched, 0);
  EXPECT_EQ(untouched[0], L'#') << "no room at all";
  CopyToBuffer(L"Desk clock", nullptr, 10);
}

// The filter's table agrees with the system's own comparison that ignores case (which type-ahead uses)
// on every unit, and maps no character to a look-alike or another script's letter.
TEST(UpperCaseTable, IsTheSystemsComparisonIgnoringCaseUnitByUnit) {
  const std::vector<char16_t> table = UpperCaseTable();
  ASSERT_EQ(table.size(), 0x10000u);
  int disagreeing = 0;
  for (std::size_t unit = 0; unit < table.size(); ++unit) {
    wchar_t original = static_cast<wchar_t>(unit), upper = static_cast<wchar_t>(table[unit]);
    if (CompareStringOrdinal(&original, 1, &upper, 1, TRUE) != CSTR_EQUAL && disagreeing++ < 5)
      ADD_FAILURE() << "unit " << std::hex << unit << " maps to " << static_cast<unsigned>(upper);
  }
  EXPECT_EQ(disagreeing, 0);
  struct Case {
    char16_t unit, upper;
  } cases[] = {{u'a', u'A'},   {u'A', u'A'},   {u'м', u'М'}, {u'ё', u'Ё'},   {u'ł', u'Ł'},     {u'σ', u'Σ'},
               {u'ａ', u'Ａ'}, {u'Ａ', u'Ａ'}, {u'1', u'1'}, {u'\t', u'\t'}, {0xD83D, 0xD83D}, {0xDD34, 0xDD34}};
  for (const Case& c : cases) EXPECT_EQ(table[c.unit], c.upper) << std::hex << static_cast<unsigned>(c.unit);
}

}  // namespace
}  // namespace zarvik
