/*
 * Checks the eight-digit text of a window handle, when a record has ANSI forms, and the wording of
 * the count of windows left out.
 */
#include "winlist/window_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvik {
namespace {

TEST(HandleText, IsEightUpperCaseDigitsZeroFilled) {
  // 0x1A0 has three digits, so five zeros go in front. Handles with the top bit set must come out
  // as unsigned.
  struct Case {
    std::uint32_t handle;
    const char* text;
  } cases[] = {
      {0x1A0, "000001A0"},      {0x2A04E6, "002A04E6"}, {0x8001002C, "8001002C"},
      {0xFFFFFFFF, "FFFFFFFF"}, {0, "00000000"},        {0xABCDEF01, "ABCDEF01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HandleText(c.handle), c.text);
  }
}

TEST(WindowRecord, HasAnsiFormsOnlyWhenBothTextsHaveOne) {
  const WindowText withForm{u"Café", "Caf\xE9"}, withoutForm{u"Мир", std::nullopt};
  EXPECT_TRUE((WindowRecord{withForm, withForm, 0x1}.HasAnsiForms()));
  // One text without a form is enough, whichever it is.
  EXPECT_FALSE((WindowRecord{withoutForm, withForm, 0x1}.HasAnsiForms()));
  EXPECT_FALSE((WindowRecord{withForm, withoutForm, 0x1}.HasAnsiForms()));
}

TEST(LeftOutCount, CountsOneWindowAndSeveral) {
  EXPECT_EQ(LeftOutCount(1, "item file"), "1 window was left out of the item file");
  EXPECT_EQ(LeftOutCount(3, "batch file"), "3 windows were left out of the batch file");
}

}  // namespace
}  // namespace zarvik
