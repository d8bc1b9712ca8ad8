#include "winlist/csv_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvik {
namespace {

TEST(CsvRecord, QuotesOnlyTheFieldsThatNeedItAndKeepsEveryCharacter) {
  struct Case {
    const char* name;
    std::vector<std::u16string_view> fields;
    std::string record;
  } cases[] = {
      {"plain fields", {u"Notepad", u"Untitled - Notepad"}, "Notepad,Untitled - Notepad\r\n"},
      {"a comma", {u"a,b", u"c"}, "\"a,b\",c\r\n"},
      {"quotes doubled", {u"Report \"Q3\"", u"x"}, "\"Report \"\"Q3\"\"\",x\r\n"},
      {"a quote alone", {u"\""}, "\"\"\"\"\r\n"},
      {"a CR", {u"a\rb"}, "\"a\rb\"\r\n"},
      {"an LF", {u"a\nb"}, "\"a\nb\"\r\n"},
      {"CR LF inside", {u"one\r\ntwo", u"three"}, "\"one\r\ntwo\",three\r\n"},
      {"empty fields kept in their places", {u"", u"x", u"", u""}, ",x,,\r\n"},
      {"one empty field", {u""}, "\r\n"},
      {"blanks and a tab stay bare", {u" a\tb "}, " a\tb \r\n"},
      {"a semicolon and a single quote stay bare", {u"a;b'c"}, "a;b'c\r\n"},
      {"Cyrillic", {u"Мир"}, "\xD0\x9C\xD0\xB8\xD1\x80\r\n"},
      {"CJK and half-width katakana", {u"表ｿ"}, "\xE8\xA1\xA8\xEF\xBD\xBF\r\n"},
      {"a surrogate pair as one character", {u"\U0001F534 Live"}, "\xF0\x9F\x94\xB4 Live\r\n"},
      {"a surrogate pair beside a quote", {u"\"\U0001F534\""}, "\"\"\"\xF0\x9F\x94\xB4\"\"\"\r\n"},
      {"a lone lead surrogate",
       {std::u16string_view(u"a\xD83D"
                            "b",
                            3)},
       "a\xEF\xBF\xBD"
       "b\r\n"},
      {"a lone trail surrogate", {std::u16string_view(u"\xDD34", 1)}, "\xEF\xBF\xBD\r\n"},
      {"a lead surrogate at the end", {std::u16string_view(u"x\xD83D", 2)}, "x\xEF\xBF\xBD\r\n"},
      {"two lead surrogates then a trail",
       {std::u16string_view(u"\xD83D\xD83D\xDD34", 3)},
       "\xEF\xBF\xBD\xF0\x9F\x94\xB4\r\n"},
      {"a NUL", {std::u16string_view(u"a\0b", 3)}, std::string("a\0b\r\n", 5)},
      {"the header", {u"Title", u"Class", u"Handle", u"Process", u"State"}, "Title,Class,Handle,Process,State\r\n"},
      {"a State of several reasons", {u"hidden, off-screen"}, "\"hidden, off-screen\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvRecord(c.fields), c.record);
  }
}

TEST(Utf8Of, EncodesEveryLengthOfCharacter) {
  EXPECT_EQ(Utf8Of(u""), "");
  EXPECT_EQ(Utf8Of(u"\x7F\x80\x7FF\x800\xFFFF"), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
  EXPECT_EQ(Utf8Of(u"\U00010000\U0010FFFF"), "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
}

}  // namespace
}  // namespace zarvik
