/*
 * Checks how an I/O error number becomes a text, how EInOutError carries it to a handler of the
 * base class Exception, and how a message gets its closing full stop.
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace zarvik {
namespace {

TEST(InOutErrorText, GivesTheTextOfEachErrorNumber) {
  // Codes 2 to 5 have texts of their own; the others tried here, 0 and -1 included, share one text
  // with the number in brackets.
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {2, "ﾌｧｲﾙが見つかりません"},
      {3, "不正なﾌｧｲﾙ名です"},
      {4, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
      {5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {32, "I/O ｴﾗｰ (32)"},
      {0, "I/O ｴﾗｰ (0)"},
      {1, "I/O ｴﾗｰ (1)"},
      {6, "I/O ｴﾗｰ (6)"},
      {112, "I/O ｴﾗｰ (112)"},
      {-1, "I/O ｴﾗｰ (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(InOutErrorText(c.code), c.text);
    const EInOutError error(c.code);
    EXPECT_STREQ(error.what(), c.text);
    EXPECT_EQ(error.ErrorCode(), c.code);
  }
}

TEST(EInOutError, IsCaughtAsTheProgramsException) {
  try {
    throw EInOutError(5);
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
  }
}

TEST(ErrorBoxText, AppendsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
  // '/' (0x2F) lies just above '.' (0x2E) and gains a stop, while '-' (0x2D), ')' (0x29) and the
  // space (0x20) lie below it.
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"ﾌｧｲﾙが見つかりません", "ﾌｧｲﾙが見つかりません."},
      {"不正なﾌｧｲﾙ名です", "不正なﾌｧｲﾙ名です."},
      {"I/O ｴﾗｰ (32)", "I/O ｴﾗｰ (32)"},
      {"Owner must be a form", "Owner must be a form."},
      {"", ""},
      {"Done.", "Done."},
      {"Dash-", "Dash-"},
      {"Slash/", "Slash/."},
      {"Digit 0", "Digit 0."},
      {"Space ", "Space "},
      {"é", "é."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorBoxText(c.message), c.shown);
  }
}

}  // namespace
}  // namespace zarvik
