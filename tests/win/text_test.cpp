// The conversion of window texts into the console's code page, under the Western code pages that the test
// prefix runs with (ANSI 1252, OEM 437).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/text_win.h"

namespace zarvik {
namespace {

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

}  // namespace
}  // namespace zarvik
