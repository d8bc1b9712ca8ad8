/*
 * Checks how a window's text is cut to its limit, and how its ANSI form is found and kept.
 * MakeWindowText joins the steps: it bounds the text as BoundedText does, then keeps the form of
 * what is left, the one ExactAnsiForm would give, or none. WindowText holds the text and that form
 * together. The code page is passed in, so one test can try both 1252 and 932.
 */
#include "platform/window_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_code_page.h"

namespace zarvik {
namespace {

// An empty text has an empty form, which is not the same as having none. A question mark may be
// the text's own, so one in the bytes does not show that a character was lost. Nor does a
// conversion without a flag prove the form exact, as the look-alike rows show.
TEST(ExactAnsiForm, IsTheBytesOnlyWhenEveryCharacterHasItsOwnPlace) {
  struct Case {
    const char* name;
    const AnsiCodePage& page;
    std::u16string text;
    std::optional<std::string> form;
  } cases[] = {
      {"ASCII", Western(), u"ABC", "ABC"},
      {"empty", Western(), u"", ""},
      {"a question mark of its own", Western(), u"Who? ?", "Who? ?"},
      {"Western letters in 1252", Western(), u"Café", "Caf\xE9"},
      {"the euro sign in 1252", Western(), u"5 €", "5 \x80"},
      {"Cyrillic, which 1252 lacks", Western(), u"Мир", std::nullopt},
      {"a look-alike put in without a flag: full-width letters", Western(), u"ＡＢＣ", std::nullopt},
      {"a look-alike put in without a flag: Polish letters", Western(), u"Łódź", std::nullopt},
      {"a surrogate pair", Western(), u"\U0001F534 Live", std::nullopt},
      {"an unpaired high surrogate", Western(), std::u16string(u"a") + char16_t(0xD83D) + u"b", std::nullopt},
      {"an unpaired low surrogate", Western(), std::u16string(u"a") + char16_t(0xDD34), std::nullopt},
      {"double-byte Cyrillic in 932", Japanese(), u"Мир", "\x84\x4D\x84\x79\x84\x82"},
      {"full-width letters in 932", Japanese(), u"ＡＢＣ", "\x82\x60\x82\x61\x82\x62"},
      {"a trail byte that is a backslash in 932", Japanese(), u"ソ\\", "\x83\x5C\\"},
      {"half-width katakana in 932", Japanese(), u"ｿ", "\xBF"},
      {"Western letters, which 932 best-fits", Japanese(), u"Café", std::nullopt},
      {"Polish letters, which 932 lacks", Japanese(), u"Łódź", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExactAnsiForm(c.text, c.page), c.form);
  }
}

TEST(BoundedText, CutsAt255UnitsNeverBetweenTheHalvesOfASurrogatePair) {
  // One character in two UTF-16 units. After 254 units it would end at 256, so the cut at 255
  // drops both halves and leaves 254; after 253 it ends at 255 and stays. A lone high surrogate
  // has no other half to be parted from, so it is kept as the 255th unit.
  const std::u16string pair = u"\U0001F534";
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string bounded;
  } cases[] = {
      {"short", u"Desk clock", u"Desk clock"},
      {"exactly 255", std::u16string(255, u'x'), std::u16string(255, u'x')},
      {"256 cut to 255", std::u16string(256, u'x'), std::u16string(255, u'x')},
      {"a pair across the limit goes whole", std::u16string(254, u'x') + pair, std::u16string(254, u'x')},
      {"a pair across the limit, text beyond", std::u16string(254, u'x') + pair + u"y", std::u16string(254, u'x')},
      {"a pair that ends at the limit stays", std::u16string(253, u'x') + pair + u"y",
       std::u16string(253, u'x') + pair},
      {"a lone high surrogate at the limit stays", std::u16string(254, u'x') + char16_t(0xD83D) + u"y",
       std::u16string(254, u'x') + char16_t(0xD83D)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BoundedText(c.text), c.bounded);
  }
}

TEST(MakeWindowText, KeepsTheBoundedTextAndTheFormOfWhatIsKept) {
  // Cut at the limit, a pair leaves; what is kept has a form, although the whole text had none.
  const std::u16string text = std::u16string(254, u'x') + u"\U0001F534";
  const WindowText made = MakeWindowText(text, Western());
  EXPECT_EQ(made.Text(), std::u16string(254, u'x'));
  EXPECT_EQ(made.Ansi(), std::string(254, 'x'));
  // The limit counts UTF-16 units and not bytes: 200 units are within 255, although each takes two
  // bytes in 932.
  const WindowText japanese = MakeWindowText(std::u16string(200, u'Ａ'), Japanese());
  EXPECT_EQ(japanese.Ansi()->size(), 400u) << "the form of 200 characters, whatever its bytes";
  EXPECT_EQ(MakeWindowText(u"Мир", Western()), (WindowText{u"Мир", std::nullopt}));
}

// An ASCII text's form is its own units and is not kept twice; any other form is kept as given, also one
// of the same length whose bytes are not the text's units, and copies keep what the original has.
TEST(WindowText, GivesBackTheTextAndTheFormItWasMadeWith) {
  struct Case {
    const char* name;
    std::u16string text;
    std::optional<std::string> ansi;
  } cases[] = {
      {"ASCII", u"Notes - Shopping", "Notes - Shopping"},
      {"empty", u"", ""},
      {"no form", u"Мир", std::nullopt},
      {"ASCII without a form", u"ABC", std::nullopt},
      {"a form of other bytes", u"ABC", "XYZ"},
      {"a single-byte form", u"Café", "Caf\xE9"},
      {"a double-byte form", u"Ａ\\", "\x82\x60\\"},
      {"an embedded zero", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form is handed over as a view of the row's own string, which outlives the call.
    const WindowText made(c.text, c.ansi ? std::optional<std::string_view>(*c.ansi) : std::nullopt);
    EXPECT_EQ(made.Text(), c.text);
    EXPECT_EQ(made.Ansi(), c.ansi);
    EXPECT_EQ(made.HasAnsi(), c.ansi.has_value());
    WindowText copy = made;
    WindowText moved = std::move(copy);
    // Gives the moved-from object a value again before it is read, and so covers assignment
    // besides copying and moving.
    copy = moved;
    EXPECT_EQ(copy, made);
    EXPECT_EQ(moved.Ansi(), c.ansi);
  }
  EXPECT_EQ(WindowText().Text(), u"");
  EXPECT_FALSE(WindowText().HasAnsi()) << "no text has no form";
  // Equality looks at the form as well as the text: an empty form differs from none, and "ABC"
  // from "XYZ".
  EXPECT_NE(WindowText(), (WindowText{u"", ""}));
  EXPECT_NE((WindowText{u"ABC", "ABC"}), (WindowText{u"ABC", "XYZ"}));
}

}  // namespace
}  // namespace zarvik
