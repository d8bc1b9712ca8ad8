// The conversion of window texts into the console's code page, under the Western code pages that the test
// prefix runs with (ANSI 1252, OEM 437).
#include <windows.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zarvik
