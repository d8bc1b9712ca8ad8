#include "winlist/row_filter.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <wctype.h>

#include <string>

#include "winlist/copied_rows.h"

namespace zarvik {
namespace {

// The upper case of each unit by the C library's Unicode tables, as the system's table maps it: one unit
// at a time, surrogates left alone.
const CaseTable& UpperCase() {
  static const CaseTable table = [] {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    CaseTable made(0x10000);
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
      wint_t upper = (unit >= 0xD800 && unit < 0xE000) || !utf8 ? unit : towupper_l(unit, utf8);
      made[unit] = static_cast<char16_t>(upper < 0x10000 ? upper : unit);
    }
    if (utf8) freelocale(utf8);
    return made;
  }();
  return table;
}

TEST(RowFilter, FindsTheTypedTextAnywhereInAnyLetterCaseWithoutLookAlikes) {
  const std::u16string longest(255, u'x');
  struct Case {
    const char* name;
    std::u16string typed;
    std::u16string text;
    bool found;
  } cases[] = {
      {"a word inside", u"pad", u"Untitled - Notepad", true},
      {"at the start", u"unt", u"Untitled - Notepad", true},
      {"at the end", u"EPAD", u"Untitled - Notepad", true},
      {"the whole text", u"notepad.exe (1204)", u"notepad.exe (1204)", true},
      {"a blank inside", u"d - n", u"Untitled - Notepad", true},
      {"not there", u"pads", u"Untitled - Notepad", false},
      {"Cyrillic in another case", u"мИР", u"Мир", true},
      {"Cyrillic inside", u"ИР", u"Новый мир", true},
      {"Greek", u"σοφία", u"ΣΟΦΊΑ", true},
      {"Latin with accents", u"ŁÓDŹ", u"łódź", true},
      {"full-width is not ASCII", u"abc", u"ＡＢＣ", false},
      {"ASCII is not full-width", u"ＡＢＣ", u"abc", false},
      {"full-width in another case", u"ａｂｃ", u"ＡＢＣ", true},
      {"no letter stands for another script", u"MNP", u"Мир", false},
      {"a character of two units", u"🔴 l", u"🔴 Live", true},
      {"half of another pair of units", u"🔵", u"🔴 Live", false},
      {"a text longer than any title", longest + u"x", longest, false},
      {"the longest title itself", longest, longest, true},
      {"nothing typed finds an empty text", u"", u"", true},
      {"nothing typed finds any text", u"", u"Мир", true},
      {"something typed never an empty text", u"a", u"", false},
      {"a partial match then the match", u"aab", u"aaab", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowFilter filter(c.typed, UpperCase());
    EXPECT_EQ(filter.Finds(c.text), c.found);
    EXPECT_EQ(filter.Empty(), c.typed.empty());
  }
  EXPECT_TRUE(RowFilter().Finds(u"any")) << "the default filter keeps every row";
}

TEST(CopiedRowsText, CaptionsThenOneLineARowTabSeparatedWithCrLf) {
  std::vector<std::u16string> captions = {u"Title", u"Class", u"Handle"};
  struct Case {
    const char* name;
    std::vector<std::vector<std::u16string>> rows;
    std::u16string text;
  } cases[] = {
      {"no rows: the captions alone", {}, u"Title\tClass\tHandle\r\n"},
      {"rows in their order, texts as they are",
       {{u"Мир", u"Viewer", u"000001A0"}, {u"Report \"Q3\" 50%", u"", u"0000BEEF"}},
       u"Title\tClass\tHandle\r\nМир\tViewer\t000001A0\r\nReport \"Q3\" 50%\t\t0000BEEF\r\n"},
      {"a tab in a text", {{u"a\tb", u"C", u"1"}}, u"Title\tClass\tHandle\r\n\"a\tb\"\tC\t1\r\n"},
      {"line breaks in a text, quotes doubled",
       {{u"one\r\ntwo \"x\"", u"C\n", u"1"}},
       u"Title\tClass\tHandle\r\n\"one\r\ntwo \"\"x\"\"\"\t\"C\n\"\t1\r\n"},
      {"a lone CR", {{u"a\rb", u"C", u"1"}}, u"Title\tClass\tHandle\r\n\"a\rb\"\tC\t1\r\n"},
      {"a text starting with a quote",
       {{u"\"Q3\" report", u"C", u"1"}},
       u"Title\tClass\tHandle\r\n\"\"\"Q3\"\" report\"\tC\t1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CopiedRowsText(captions, c.rows), c.text);
  }
}

}  // namespace
}  // namespace zarvik
