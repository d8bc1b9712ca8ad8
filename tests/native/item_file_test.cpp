#include "items/item_file.h"
#include "window_texts.h"

#include <gtest/gtest.h>

#include "item_lines.h"
#include "items/item_line_set.h"

namespace zarvik {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Needs a chunkSize above zero, or the loop would never advance. The last piece may be shorter,
// since substr stops at the end of the data; empty data is never fed at all, so only Finish runs.
Lines ReadInChunks(std::string_view data, std::size_t chunkSize) {
  ItemLineReader reader;
  ItemLines lines;
  for (std::size_t at = 0; at < data.size(); at += chunkSize) reader.Feed(data.substr(at, chunkSize), lines);
  reader.Finish(lines);
  return lines.lines;
}

// A split of 0 or of data.size() makes one of the two pieces empty, which must change nothing. A
// larger split would make substr throw.
Lines ReadSplitAt(std::string_view data, std::size_t split) {
  ItemLineReader reader;
  ItemLines lines;
  reader.Feed(data.substr(0, split), lines);
  reader.Feed(data.substr(split), lines);
  reader.Finish(lines);
  return lines.lines;
}

TEST(ItemLineReader, SplitsDataIntoLines) {
  struct Case {
    const char* name;
    std::string data;
    Lines lines;
  } cases[] = {
      {"worked example",
       "\x43\x6C\x6F\x63\x6B\x46\x72\x61\x6D\x65\x2C\x44\x65\x73\x6B\x20\x63\x6C\x6F\x63\x6B\x0D\x0A"s,
       {"ClockFrame,Desk clock"}},
      {"CR LF line ends", "a,1\r\nb,2\r\n", {"a,1", "b,2"}},
      {"CR alone ends a line", "a,1\rb,2\r", {"a,1", "b,2"}},
      {"LF alone is text", "a,1\nb,2\n", {"a,1\nb,2\n"}},
      {"LF CR is text then a line end", "a\n\rb", {"a\n", "b"}},
      {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
      {"CR LF LF keeps the second LF", "a\r\n\nb", {"a", "\nb"}},
      {"last line without a line end", "a,1\r\nb,2", {"a,1", "b,2"}},
      {"final line end adds no empty line", "a,1\r\n", {"a,1"}},
      {"empty data", "", {}},
      {"only a line end", "\r\n", {""}},
      {"empty lines kept", "\r\n\r\na\r\n\r\n", {"", "", "a", ""}},
      {"no trimming", " a, b \t\r\n", {" a, b \t"}},
      {"commas stay", ",,a,b,\r\n", {",,a,b,"}},
      {"Ctrl-Z ends the data",
       "a,1\r\nb,\x1A"
       "2\r\nc,3\r\n",
       {"a,1", "b,"}},
      {"Ctrl-Z at the start",
       "\x1A"
       "a\r\n",
       {}},
      {"Ctrl-Z after a line end", "a\r\x1A\nb", {"a"}},
      {"zero bytes are text", "a\0b\r\n"s, {"a\0b"s}},
      {"high bytes are text", "\x83\x5C,\x82\xA0\r\n", {"\x83\x5C,\x82\xA0"}},
      {"the longest line that can name a window",
       std::string(kLongestItemLine, 'x') + "\r\n",
       {std::string(kLongestItemLine, 'x')}},
      {"a longer line is dropped", "a\r\n" + std::string(kLongestItemLine + 1, 'x') + "\r\nb", {"a", "b"}},
      {"a longer last line without a line end is dropped", "a\r\n" + std::string(kLongestItemLine + 1, 'x'), {"a"}},
      {"a longer line cut by Ctrl-Z is dropped",
       std::string(kLongestItemLine + 1, 'x') + "\x1A"
                                                "b\r\n",
       {}},
      {"a line of line breaks within is measured as one", std::string(kLongestItemLine, '\n') + "x\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadInChunks(c.data, c.data.size() + 1), c.lines);
    EXPECT_EQ(ReadInChunks(c.data, 1), c.lines) << "one byte at a time";
    for (std::size_t split = 0; split <= c.data.size() && split < 40; ++split) {
      EXPECT_EQ(ReadSplitAt(c.data, split), c.lines) << "split at " << split;
    }
  }
}

// A stream of one huge line, then short ones, into the item list: the huge line is never held, the
// memory taken follows the short lines, and they are all found.
TEST(ItemLineReader, AHugeLineTakesNoMemoryAndTheShortLinesAfterItAreFound) {
  ItemLineReader reader;
  ItemLineSet set;
  const std::string chunk(64 * 1024, 'x');
  for (int i = 0; i < 4096; ++i) reader.Feed(chunk, set);  // 256 MiB
  reader.Feed("\r\nClockFrame,Desk clock\r\n" + std::string(100000, 'y') + "\rNotesFrame,memo", set);
  reader.Finish(set);
  EXPECT_EQ(set.DistinctLines(), 2u);
  EXPECT_TRUE(set.Contains("ClockFrame,Desk clock"));
  EXPECT_TRUE(set.Contains("NotesFrame,memo"));
  EXPECT_FALSE(set.Contains(std::string(kLongestItemLine, 'x')));
  EXPECT_LT(set.HeldBytes(), 4 * kLongestItemLine) << "bytes held for two short lines";
}

TEST(ItemLineReader, JoinsCrAndLfFallingInDifferentChunks) {
  ItemLineReader reader;
  ItemLines lines;
  reader.Feed("a,1\r", lines);
  // The line is there as soon as its CR is read, without waiting to see whether an LF follows.
  EXPECT_EQ(lines.lines, Lines{"a,1"});
  // An empty piece must not make the reader forget that CR: the LF opening the next piece still
  // belongs to it, and would otherwise begin the line as "\nb,2".
  reader.Feed("", lines);
  reader.Feed("\nb,2\r", lines);
  reader.Feed("\n", lines);
  reader.Finish(lines);
  EXPECT_EQ(lines.lines, (Lines{"a,1", "b,2"}));
}

TEST(ItemLineReader, IgnoresEverythingFedAfterCtrlZ) {
  ItemLineReader reader;
  ItemLines lines;
  reader.Feed("a\r\nb\x1A", lines);
  // The end is known before Finish is called, so a caller can stop reading early. The unfinished
  // "b" still counts as a line.
  EXPECT_TRUE(reader.DataEnded());
  reader.Feed("c\r\nd\r\n", lines);
  reader.Finish(lines);
  EXPECT_EQ(lines.lines, (Lines{"a", "b"}));
}

TEST(ItemFileContents, WritesOneRecordPerWindowInOrder) {
  struct Case {
    const char* name;
    std::vector<WindowRecord> records;
    std::string contents;
  } cases[] = {
      {"worked example",
       {AnsiRecord("Desk clock", "ClockFrame", 0x1A0)},
       "\x43\x6C\x6F\x63\x6B\x46\x72\x61\x6D\x65\x2C\x44\x65\x73\x6B\x20\x63\x6C\x6F\x63\x6B\x0D\x0A"s},
      {"nothing selected", {}, ""},
      {"in the given order",
       {AnsiRecord("b", "B", 0x2), AnsiRecord("a", "A", 0x1), AnsiRecord("b", "B", 0x2)},
       "B,b\r\nA,a\r\nB,b\r\n"},
      {"bytes unchanged",
       {AnsiRecord("50% \"done\", ok", "Cls,x", 0x3), AnsiRecord("\x83\x5C", "\x82\xA0", 0x4)},
       "Cls,x,50% \"done\", ok\r\n\x82\xA0,\x83\x5C\r\n"},
      {"rows without exact ANSI forms left out",
       {{{u"Мир", std::nullopt}, AnsiText("Cls"), 0x1},
        AnsiRecord("Caf\xE9", "Cls", 0x2),
        {AnsiText("ABC"), {u"Ｃｌｓ", std::nullopt}, 0x3}},
       "Cls,Caf\xE9\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ItemFileContents(c.records), c.contents);
  }
}

TEST(ItemFileLeftOutMessage, SaysHowManyAndWhy) {
  EXPECT_EQ(ItemFileLeftOutMessage(1),
            "1 window was left out of the item file for a character in the class name or title that the system's "
            "ANSI code page has no exact place for, so that no line can name the window");
  // The first 40 characters reach just past "item file", enough to check the number and the
  // plural.
  EXPECT_EQ(ItemFileLeftOutMessage(2).substr(0, 40), "2 windows were left out of the item file");
}

// Titles as windows may bear them, written and read back. Most give their record's line; a CR in a
// title splits it into two lines, so that the window is never named; a 0x1A ends the data there, its
// line cut and every later line lost.
TEST(ItemFileContents, ReadsBackAsTheReadingRulesSay) {
  struct Case {
    const char* name;
    std::vector<WindowRecord> records;
    Lines lines;
  } cases[] = {
      {"commas, spaces, quotes, empty",
       {AnsiRecord("Desk clock", "ClockFrame", 0x1A0), AnsiRecord("a, b, c", "X,Y", 0x2),
        AnsiRecord("  spaced  ", " Cls ", 0x4), AnsiRecord("\"quoted\"", "Q", 0x5), AnsiRecord("", "Untitled", 0x6)},
       {"ClockFrame,Desk clock", "X,Y,a, b, c", " Cls ,  spaced  ", "Q,\"quoted\"", "Untitled,"}},
      {"a lone LF stays in the line",
       {AnsiRecord("two\nlines", "Edit", 0x3), AnsiRecord("\n", "E", 0x4)},
       {"Edit,two\nlines", "E,\n"}},
      {"a CR splits the line",
       {AnsiRecord("before\rafter", "Edit", 0x3), AnsiRecord("next", "N", 0x4)},
       {"Edit,before", "after", "N,next"}},
      {"a CR LF in a title splits it too", {AnsiRecord("a\r\nb", "Edit", 0x3)}, {"Edit,a", "b"}},
      {"0x1A ends the data",
       {AnsiRecord("first", "A", 0x1),
        AnsiRecord("cut\x1A"
                   "here",
                   "B", 0x2),
        AnsiRecord("lost", "C", 0x3)},
       {"A,first", "B,cut"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string contents = ItemFileContents(c.records);
    EXPECT_EQ(ReadInChunks(contents, contents.size() + 1), c.lines);
    EXPECT_EQ(ReadInChunks(contents, 1), c.lines) << "one byte at a time";
  }
}

}  // namespace
}  // namespace zarvik
