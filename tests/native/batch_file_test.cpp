#include "items/batch_file.h"
#include "window_texts.h"

#include <gtest/gtest.h>

#include <random>

#include "batch_line_models.h"
#include "platform/errors.h"

namespace zarvik {
namespace {

using namespace std::string_literals;
using model::SystemEncoding;

// The systems a batch file is written on: the ANSI and the OEM code page of each.
const BatchEncoding japanese = SystemEncoding(932, 932);
// With two different pages a title's bytes change on the way into the line: é is E9 in 1252 and 82
// in 437. Where both numbers are the same, the model's Convert returns the text untouched.
const BatchEncoding western = SystemEncoding(1252, 437);
const BatchEncoding westernEurope = SystemEncoding(1252, 850);
const BatchEncoding centralEurope = SystemEncoding(1250, 852);
const BatchEncoding cyrillic = SystemEncoding(1251, 866);
const BatchEncoding chinese = SystemEncoding(936, 936);

// Text as a C++ literal would show it, so a failing case can be read.
std::string Shown(std::string_view text) {
  std::string shown;
  // Unsigned, because where char is signed a byte such as 0x83 would be negative, and so would the
  // index c >> 4 below.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      static constexpr char digits[] = "0123456789ABCDEF";
      shown += "\\x";
      // High half first: 0x83 gives digits[8] and digits[3], shown as \x83.
      shown += digits[c >> 4];
      shown += digits[c & 0xF];
    }
  }
  return shown;
}

// What every written line must do: run Drusk alone whatever code page cmd.exe reads it in, and hand it
// exactly the two texts when it reads in the console's code page, the default; under Windows' cmd.exe and
// under Wine's alike.
void ExpectSafeAndExact(const std::string& contents, std::string_view className, std::string_view title,
                        const BatchEncoding& encoding) {
  // Searches the raw bytes before anything is parsed, so a double-byte character whose trail byte
  // is 5E counts as a caret here too.
  EXPECT_EQ(contents.find("^\""), std::string::npos) << "a caret before a quote: " << Shown(contents);
  for (model::Cmd cmd : {model::Cmd::windows, model::Cmd::wine}) {
    SCOPED_TRACE(cmd == model::Cmd::windows ? "Windows' cmd.exe" : "Wine's cmd.exe");
    // Other code pages may well yield other arguments, so here it matters only that Drusk starts
    // once per line, with no variable, joined line, zero byte or unknown caret.
    for (const CodePage& page : model::ReadingCodePages(encoding))
      EXPECT_TRUE(model::RunsDruskAlone(contents, page, cmd)) << "read in " << page.Id() << ": " << Shown(contents);
    // Parses in the console's code page, converts each command back to the ANSI code page, splits
    // it and drops the program name. The result can therefore be compared with the original ANSI
    // texts directly.
    const auto calls = model::DruskCalls(contents, encoding, cmd);
    // Fatal because the next check dereferences calls. It leaves this function only, so the caller
    // carries on and has to ask for failures itself if it wants to stop.
    ASSERT_TRUE(calls.has_value()) << Shown(contents);
    // One outer entry with two inner ones: a second call of Drusk or a third argument fails just
    // as a changed text does.
    EXPECT_EQ(*calls, (std::vector<std::vector<std::string>>{{std::string(className), std::string(title)}}))
        << Shown(contents);
  }
}

std::string LineOf(std::string_view className, std::string_view title, const BatchEncoding& encoding) {
  auto line = BatchLine(className, title, encoding);
  // A fatal gtest assertion needs a function that returns void, so a refusal is recorded as a
  // failure and an empty line is handed back. Empty contents hold no call of Drusk, so a later
  // round trip on them fails as well.
  if (auto* refusal = std::get_if<BatchRefusal>(&line)) {
    ADD_FAILURE() << "refused for reason " << static_cast<int>(*refusal);
    return {};
  }
  return std::get<std::string>(line);
}

TEST(BatchLine, WritesEachTitleSoThatCmdAndTheRunTimeGiveItBack) {
  struct Case {
    const char* name;
    const BatchEncoding& encoding;
    std::string title;
    std::string written;  // the title's argument as written, in the console's code page
  } cases[] = {
      {"plain", japanese, "Desk clock", R"("Desk clock")"},
      {"spaces at both ends", japanese, "  spaced  ", R"("  spaced  ")"},
      {"tab", japanese, "a\tb", "\"a\tb\""},
      {"empty", japanese, "", R"("")"},
      {"percent", japanese, "50% done", R"("50%% done")"},
      {"variable", japanese, "%PATH%", R"("%%PATH%%")"},
      {"argument reference", japanese, "%1 %* %~f0", R"("%%1 %%* %%~f0")"},
      {"trailing backslash", japanese, R"(C:\dir\)", R"("C:\dir\\")"},
      {"two trailing backslashes", japanese, R"(a\\)", R"("a\\\\")"},
      {"leading and inner backslashes", japanese, R"(\\server\share)", R"("\\server\share")"},
      {"metacharacters inside the quotes", japanese, "a & b | c < d > e (f) ^g !h", R"("a & b | c < d > e (f) ^g !h")"},
      {"embedded quotes", japanese, R"(Report "Q3" 50% done)", R"("Report \"Q3\" 50%% done")"},
      {"only a quote", japanese, R"(")", R"("\"")"},
      {"quote after a backslash", japanese, R"(a\"b)", R"("a\\\"b")"},
      {"quote after two backslashes", japanese, R"(a\\"b)", R"("a\\\\\"b")"},
      {"backslash at the end after a quote", japanese, R"("a\)", R"("\"a\\")"},
      // After an odd number of the text's quotes cmd.exe is inside quotes just where the run-time is not.
      {"metacharacters between the text's quotes", japanese, R"("a&b" | c)", R"("\"a"&"b\" | c")"},
      {"every metacharacter after a quote", japanese, R"(x"|<>()^%!)", R"("x\""|<>()^%%"!")"},
      // A caret after the first quote of a stretch without blanks, which Wine's cmd.exe reads without
      // looking ahead; never a quote right after a caret.
      {"caret between quotes", japanese, R"("^" & x)", R"(\"^\"" & x")"},
      {"parenthesis between quotes", japanese, R"~("(x")")~", R"~("\""("x\")\"")~"},
      {"caret after a quote, backslash before one", japanese, R"(x"^a\")", R"(x\"^a"\\\"")"},
      {"caret last", japanese, "a b^", R"("a b^)"},
      {"a backslash, a quote that opens, the text's quote", japanese, R"(a"|^\"b)", R"("a\""|^\\"\"b")"},
      {"quotes then an ampersand", japanese, R"(""" & drusk injected)", R"("\"\"\" "&" drusk injected")"},
      {"quotes then a redirection", japanese, R"(a""">..\victim.txt)", R"("a\"\"\"">"..\victim.txt")"},
      {"Japanese title", japanese, "\x96\xB3\x91\xE8 - \x83\x81\x83\x82\x92\xA0",
       "\"\x96\xB3\x91\xE8 - \x83\x81\x83\x82\x92\xA0\""},
      {"trail byte 5C is no backslash", japanese, "\x83\x5C", "\"\x83\x5C\""},
      {"trail byte 5C then a real backslash", japanese, "\x83\x5C\\", "\"\x83\x5C\\\\\""},
      {"trail byte 5C before a quote", japanese, "\x83\x5C\"", "\"\x83\x5C\\\"\""},
      // A trail byte '|' or '^' is a metacharacter when read one byte at a time: it stays inside quotes.
      {"trail byte 7C after a quote", japanese, "\"\x83\x7C", "\"\\\"\"\x83\x7C"},
      // A single-byte katakana is a lead byte in 936, 949 and 950: no quote or caret right after it.
      {"single-byte katakana at the end", japanese, "a\xB1", "\"a\"\xB1"},
      {"single-byte katakana before a metacharacter", japanese, "\"\xB1&", "\"\\\"\"\xB1&"},
      {"a double-byte character after a katakana", japanese, "x\xB1\x83\x81", "\"x\"\xB1\x83\x81"},
      // Written in the OEM code page: "Café" in 437, whose é (0x82) is a lead byte in 932.
      {"Western accent at the end", western, "Caf\xE9", "\"Caf\"\x82"},
      {"Western accent inside", western, "na\xEFve", "\"na\x8Bve\""},
      {"only non-ASCII letters", cyrillic, "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2", "\"\x84\xAE\xAA\xE3\xAC\xA5\"\xAD\xE2"},
      {"Central European", centralEurope, "\x8A\x9A \xE8", "\"\xE6\xE7 \"\x9F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = LineOf("Cls", c.title, c.encoding);
    EXPECT_EQ(line, "Drusk \"Cls\" " + c.written + "\r\n") << Shown(line);
    ExpectSafeAndExact(line, "Cls", c.title, c.encoding);
  }
}

TEST(BatchLine, WritesTheClassNameTheSameWay) {
  const std::string line = LineOf("Zv Batch & \"Class\"\xB1", "t", japanese);
  // B1 stands after the closing quote, next to a blank. A reader in 936 takes B1 and the blank as
  // one character, which leaves the quotes in step; had B1 taken a quote, everything after it
  // would change sides between quoted and bare.
  EXPECT_EQ(line, "Drusk \"Zv Batch & \\\"Class\\\"\"\xB1 \"t\"\r\n") << Shown(line);
  ExpectSafeAndExact(line, "Zv Batch & \"Class\"\xB1", "t", japanese);
}

// A worked refusal: the title E9 25 in 1252 becomes 82 25 25 in 437 once its percent sign is
// doubled. A reader in 932 takes 82 25 as one character and is left with a lone 25, which starts a
// variable.
TEST(BatchLine, LeavesOutWhatCannotArriveSafelyAndExactly) {
  struct Case {
    const char* name;
    const BatchEncoding& encoding;
    std::string className;
    // A std::string, not a pointer, so that the NUL row keeps all three bytes. Its literal has the
    // s suffix for the same reason: without it the text would end at the a, and nothing would call
    // for a refusal.
    std::string title;
    BatchRefusal why;
  } cases[] = {
      {"NUL", japanese, "Cls", "a\0b"s, BatchRefusal::controlCharacter},
      {"CR", japanese, "Cls", "a\rb", BatchRefusal::controlCharacter},
      {"LF", western, "Cls", "a\nb", BatchRefusal::controlCharacter},
      {"CR LF in the class name", japanese, "a\r\n", "t", BatchRefusal::controlCharacter},
      {"Ctrl-Z", japanese, "Cls", "a\x1A", BatchRefusal::controlCharacter},
      {"ESC", western, "Cls", "\x1B[2J", BatchRefusal::controlCharacter},
      {"BEL", japanese, "Cls", "ring\x07", BatchRefusal::controlCharacter},
      {"BS", japanese, "Cls", "back\x08", BatchRefusal::controlCharacter},
      {"DEL", cyrillic, "Cls", "del\x7F", BatchRefusal::controlCharacter},
      {"a lone lead byte", japanese, "Cls", "a\x83", BatchRefusal::halfCharacter},
      {"a lead byte before a quote", japanese, "Cls", "\x83\"", BatchRefusal::halfCharacter},
      {"a lead byte before a space", chinese, "Cls", "\x81 b", BatchRefusal::halfCharacter},
      {"euro sign, not in 437", western, "Cls", "50 \x80", BatchRefusal::notInConsoleCodePage},
      {"en dash, not in 850", westernEurope, "Cls", "a \x96 b", BatchRefusal::notInConsoleCodePage},
      {"curly quotes in the class name, not in 866", cyrillic, "\x93q\x94", "t", BatchRefusal::notInConsoleCodePage},
      {"percent sign after an accent", western, "Cls", "\xE9%", BatchRefusal::unsafeInSomeCodePage},
      {"percent sign after a katakana", japanese, "Cls", "\xB1%", BatchRefusal::unsafeInSomeCodePage},
      // In a single-byte code page the trail byte 5E of タ is a caret, after two quotes since the '|' of ポ.
      {"trail bytes 7C and 5E between quotes", japanese, "Cls", "\x83\x7C\"\x83\x5E\"\x83\x7C",
       BatchRefusal::caretBesideQuotes},
      {"caret after two quotes", western, "Cls", R"(a"b"^c)", BatchRefusal::caretBesideQuotes},
      {"caret before a quote it cannot be kept from", western, "a^", "t", BatchRefusal::caretBesideQuotes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called directly, since LineOf would report the expected refusal as a failure.
    auto line = BatchLine(c.className, c.title, c.encoding);
    // The streamed message is evaluated only when the assertion fails, that is when the variant
    // holds a string, so the std::get in it does not throw.
    ASSERT_TRUE(std::holds_alternative<BatchRefusal>(line)) << Shown(std::get<std::string>(line));
    EXPECT_EQ(std::get<BatchRefusal>(line), c.why);
  }
}

TEST(BatchLine, WithoutLeadBytesAHighByteAtTheEndIsACharacterOfItsOwn) {
  const BatchEncoding singleByte = SystemEncoding(1252, 1252);
  // 83 5C is one character in 932 but two in 1252. Here the backslash is real and comes right
  // before the closing quote, so it is doubled; left single, it would make that quote part of the
  // title.
  const std::string line = LineOf("Cls", "x\x83\\", singleByte);
  EXPECT_EQ(line, "Drusk \"Cls\" \"x\x83\\\\\"\r\n") << Shown(line);
  ExpectSafeAndExact(line, "Cls", "x\x83\\", singleByte);
}

// The lines that the writer made before it knew about other code pages, with the ways they go wrong.
TEST(BatchLine, HostileTitlesThatTheEarlierLinesLetThroughRunOnlyDrusk) {
  struct Case {
    const char* name;
    // Some rows bind this to a temporary. Brace initialization of an aggregate keeps such a
    // temporary alive as long as cases; with a constructor in Case the reference would dangle by
    // the time the loop reads it.
    const BatchEncoding& encoding;
    std::string className;
    std::string title;
    std::string earlierLine;
    unsigned readIn;  // a code page in which the earlier line runs something else
    // The interpreter decides the Wine rows. By the Windows rules the caret in the first row hides
    // the third quote, the & stays quoted and Drusk runs alone; the Wine model meets that caret
    // after a quote read by looking ahead and marks the run unknown, which counts as failing.
    model::Cmd cmd = model::Cmd::windows;
  } cases[] = {
      // Wine's cmd.exe reads the caret of ^" inside quotes as a character and the quote as a quote.
      {"quotes and an ampersand, under Wine", japanese, "ZvBatch", R"(""" & drusk injected)",
       "Drusk \"ZvBatch\" \"\\\"\\^\"\\\" & drusk injected\"\r\n", 932, model::Cmd::wine},
      {"quotes and a redirection, under Wine", western, "ZvBatch", R"(a""">..\victim.txt)",
       "Drusk \"ZvBatch\" \"a\\\"\\^\"\\\">..\\victim.txt\"\r\n", 437, model::Cmd::wine},
      {"a Russian title with a pipe, under Wine", cyrillic, "ZvBatch", R"("""|drusk injected|)",
       "Drusk \"ZvBatch\" \"\\\"\\^\"\\\"|drusk injected|\"\r\n", 866, model::Cmd::wine},
      {"a trail byte '|' bare after a quote, read one byte at a time", japanese, "Cls", "\"\x83|calc",
       "Drusk \"Cls\" ^\"\\^\"\x83|calc^\"\r\n", 437},
      {"a trail byte '^' bare, read as UTF-8", japanese, "Cls", "\"\x83^& calc",
       "Drusk \"Cls\" ^\"\\^\"\x83^^& calc^\"\r\n", 65001},
      {"a lead byte of 932 before an escaped ampersand", SystemEncoding(1252, 1252), "Cls", "\"\x83& calc",
       "Drusk \"Cls\" ^\"\\^\"\x83^& calc^\"\r\n", 932},
      {"a class name ending in a lead byte of 936", SystemEncoding(1252, 1252), "Cls\xE9", "a & calc",
       "Drusk \"Cls\xE9\" \"a & calc\"\r\n", 936},
      {"unescaped quotes", japanese, "Cls", "\" & calc & \"", "Drusk \"Cls\" \"\" & calc & \"\"\r\n", 932},
      {"a variable", western, "Cls", "%COMSPEC%", "Drusk \"Cls\" \"%COMSPEC%\"\r\n", 437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shows that the model does object to a bad line, without which its approval of the new ones
    // would mean little. In the row of unescaped quotes the pair "" closes at once, so one line
    // gives three commands: the call of Drusk, calc and a stray "".
    EXPECT_FALSE(model::RunsDruskAlone(c.earlierLine, CodePage(c.readIn), c.cmd));
    // The same texts still have to be written: a refusal would fail in LineOf.
    const std::string line = LineOf(c.className, c.title, c.encoding);
    ExpectSafeAndExact(line, c.className, c.title, c.encoding);
  }
}

TEST(MakeBatchFile, WritesTheWorkedExampleByteForByte) {
  for (const auto& [ansi, oem] : model::kSystemCodePages) {
    SCOPED_TRACE(testing::Message() << ansi << "/" << oem);
    const BatchFile batch = MakeBatchFile({AnsiRecord("Desk clock", "ClockFrame", 0x1A0)}, SystemEncoding(ansi, oem));
    EXPECT_EQ(batch.contents,
              "\x44\x72\x75\x73\x6B\x20\x22\x43\x6C\x6F\x63\x6B\x46\x72\x61\x6D\x65\x22\x20\x22\x44\x65\x73\x6B"
              "\x20\x63\x6C\x6F\x63\x6B\x22\x0D\x0A");
    EXPECT_EQ(batch.LeftOutTotal(), 0);
  }
}

TEST(MakeBatchFile, WritesTheOtherRecordsInOrderAndCountsTheRefusedByReason) {
  const std::vector<WindowRecord> records = {
      AnsiRecord("First", "A", 0x1),
      AnsiRecord("two\r\nlines", "B", 0x2),
      AnsiRecord("50%", "C\\", 0x3),
      AnsiRecord("Title", "Cls\x1A", 0x4),
      AnsiRecord("say \"hi\"", "D", 0x5),
      AnsiRecord("euro \x80", "E", 0x6),
      AnsiRecord("\xE9%", "F", 0x7),
      AnsiRecord("Caf\xE9", "G", 0x8),
      {{u"Мир", std::nullopt}, AnsiText("H"), 0x9},
      {AnsiText("Title"), {u"Ｉ", std::nullopt}, 0xA},
  };
  const BatchFile batch = MakeBatchFile(records, western);
  EXPECT_EQ(batch.contents,
            "Drusk \"A\" \"First\"\r\n"
            "Drusk \"C\\\\\" \"50%%\"\r\n"
            "Drusk \"D\" \"say \\\"hi\\\"\"\r\n"
            "Drusk \"G\" \"Caf\"\x82\r\n");
  EXPECT_EQ(batch.leftOut, (std::array<int, kBatchRefusalKinds>{2, 0, 1, 1, 2}));
  EXPECT_EQ(batch.LeftOutTotal(), 6);
  EXPECT_NE(BatchLeftOutMessage(batch, CodePage(437))
                .find("; 2 for a character in the class name or title that the "
                      "system's ANSI code page has no exact place for"),
            std::string::npos)
      << "one more reason in the same message";
}

TEST(MakeBatchFile, NothingSelectedGivesAnEmptyFile) {
  const BatchFile batch = MakeBatchFile({}, japanese);
  EXPECT_EQ(batch.contents, "");
  EXPECT_EQ(batch.LeftOutTotal(), 0);
}

TEST(BatchLeftOutMessage, SaysHowManyAndWhyForEachReason) {
  BatchFile one;
  // A total of one selects the singular wording, which names its reason without a colon or a count
  // of its own. The reasons left at zero are not mentioned.
  one.leftOut = {1, 0, 0, 0};
  EXPECT_EQ(BatchLeftOutMessage(one, CodePage(437)),
            "1 window was left out of the batch file for a control character in the class name or title (a line "
            "break, NUL, Ctrl-Z, ESC, DEL or another), which cannot stand on a batch line");
  BatchFile several;
  several.leftOut = {2, 1, 3, 1};
  // The total is 2 + 1 + 3 + 1 = 7. The code page passed here appears in the text of the third
  // reason, so a wrong page would show up there.
  const std::string message = BatchLeftOutMessage(several, CodePage(850));
  EXPECT_EQ(message,
            "7 windows were left out of the batch file: 2 for a control character in the class name or title (a "
            "line break, NUL, Ctrl-Z, ESC, DEL or another), which cannot stand on a batch line; 1 for half a "
            "double-byte character in the class name or title, which cannot stand on a batch line; 3 for a "
            "character that the console's code page 850 has no place for, so that Drusk would receive another "
            "text; 1 for a percent sign right after a non-ASCII character, which a console of another code page may "
            "read together with it, so that a lone percent sign would expand a variable");
  // The message carries no full stop of its own; ErrorBoxText adds it.
  EXPECT_EQ(ErrorBoxText(message), message + ".");
}

TEST(CodePage, CutsBytesAsItsReadersDo) {
  struct Case {
    unsigned page;
    std::string bytes;
    std::vector<std::size_t> lengths;
  } cases[] = {
      {1252, "a\x83\xE9\"", {1, 1, 1, 1}},
      {866, "\x84\xAE", {1, 1}},
      {932, "\x81\x40\xA0\xB1\xDF\xE0\"\xFC\x7C\xFD\x80", {2, 1, 1, 1, 2, 2, 1, 1}},
      {936, "\x81\"\xFE\x40\xFF\x80", {2, 2, 1, 1}},
      {949, "\xB0\xA1\x81\x5C", {2, 2}},
      {950, "\xA4\x40\xFE\xFE\x80", {2, 2, 1}},
      {932, "\x83", {1}},
      // UTF-8: whole sequences, the longest well-formed start of a broken one, and never an ASCII byte.
      {65001, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {2, 3, 4}},
      {65001, "\xC3\"\xE2\x82\"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {65001, "\xE0\xA0\x80\xE0\x9F\x80\xF0\x90\x80", {3, 1, 1, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << " " << Shown(c.bytes));
    const CodePage page(c.page);
    std::vector<std::size_t> lengths;
    for (std::size_t at = 0; at < c.bytes.size(); at += lengths.back())
      lengths.push_back(page.CharacterLength(c.bytes, at));
    EXPECT_EQ(lengths, c.lengths);
  }
}

// In a\\\"b c the three backslashes give one backslash and a plain quote, so no region opens and
// the blank splits. In a"b"" c d the pair "" inside the region gives one quote and the region goes
// on, so the rest is a single argument.
TEST(SplitArguments, FollowsTheRunTimesRules) {
  // Matters for the last row: in 932 the bytes 83 5C are one character, so the quote after them
  // closes the region. Read as a real backslash, 5C would turn that quote into text.
  const CodePage shiftJis(932);
  struct Case {
    const char* line;
    // Includes the program name, for which a backslash before a quote means nothing: p\"x y is the
    // one name p\x y.
    std::vector<std::string> argv;
  } cases[] = {
      {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
      {R"(p "ab\"c" "\\" d)", {"p", "ab\"c", "\\", "d"}},
      {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
      {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
      {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
      {R"(p a"b"" c d)", {"p", R"(ab" c d)"}},
      {R"(p "" "")", {"p", "", ""}},
      {"p \t a\t ", {"p", "a"}},
      {R"("C:\Program Files\p" x)", {"C:\\Program Files\\p", "x"}},
      {R"(p\"x y)", {"p\\x y"}},
      {"p \"\x83\\\"", {"p", "\x83\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(model::SplitArguments(c.line, shiftJis), c.argv);
  }
}

TEST(ParseBatchFile, SplitsExpandsAndEscapesAsCmdDoesInTheCodePageItReadsIn) {
  struct Case {
    const char* name;
    unsigned page;
    std::string contents;
    std::vector<std::string> commands;
    bool expandsVariable;
    bool continuesLine;
  } cases[] = {
      {"plain line", 437, "Drusk \"a\" \"b\"\r\n", {"Drusk \"a\" \"b\""}, false, false},
      {"ampersand outside quotes", 437, "Drusk \"a\" b&calc\r\n", {"Drusk \"a\" b", "calc"}, false, false},
      {"ampersand inside quotes", 437, "Drusk \"a&b\"\r\n", {"Drusk \"a&b\""}, false, false},
      {"quote inside ends the region", 437, "Drusk \"a\"&calc\"\r\n", {"Drusk \"a\"", "calc\""}, false, false},
      {"redirection", 437, "Drusk a>file\r\n", {"Drusk a", "file"}, false, false},
      {"caret outside quotes", 437, "Drusk ^&^^^\"\r\n", {"Drusk &^\""}, false, false},
      {"caret inside quotes stays", 437, "Drusk \"^&\"\r\n", {"Drusk \"^&\""}, false, false},
      {"escaped quotes open no region", 437, "Drusk ^\"a&b^\"\r\n", {"Drusk \"a", "b\""}, false, false},
      {"doubled percent", 437, "Drusk \"100%%\"\r\n", {"Drusk \"100%\""}, false, false},
      {"lone percent", 437, "Drusk \"100%\"\r\n", {"Drusk \"100\""}, true, false},
      {"caret at the end", 437, "Drusk a^\r\nb\r\n", {"Drusk a", "b"}, false, true},
      {"LF ends a line", 437, "Drusk a\nb\r\n", {"Drusk a", "b"}, false, false},
      {"CR is dropped", 437, "Drusk a\rb\r\n", {"Drusk ab"}, false, false},
      {"Ctrl-Z ends a line",
       437,
       "Drusk a\x1A"
       "b",
       {"Drusk a", "b"},
       false,
       false},
      {"trail byte 7C is no pipe in 932", 932, "Drusk \x83\x7C\r\n", {"Drusk \x83\x7C"}, false, false},
      {"but a pipe in 437", 437, "Drusk \x83\x7C\r\n", {"Drusk \x83", ""}, false, false},
      {"and in UTF-8", 65001, "Drusk \x83\x7C\r\n", {"Drusk \x83", ""}, false, false},
      {"a lead byte takes the caret", 936, "Drusk \xE9^&calc\r\n", {"Drusk \xE9^", "calc"}, false, false},
      {"a lead byte takes the quote", 932, "Drusk \"\x83\" & x\r\n", {"Drusk \"\x83\" & x"}, false, false},
      {"a lead byte takes a percent sign", 949, "Drusk \xB1%%x\r\n", {"Drusk \xB1%x"}, true, false},
      {"a lead byte takes the CR", 950, "Drusk \xA4\r\nx\r\n", {"Drusk \xA4\r", "x"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const model::CmdBatchRun run = model::ParseBatchFile(c.contents, CodePage(c.page));
    EXPECT_EQ(run.commands, c.commands);
    EXPECT_EQ(run.expandsVariable, c.expandsVariable);
    EXPECT_EQ(run.continuesLine, c.continuesLine);
  }
}

// Lines as Wine 8's cmd.exe was seen to run them (the Windows-side suite runs such lines through it).
TEST(ParseBatchFile, NestsQuotesAndKeepsCaretsInsideThemAsWinesCmdDoes) {
  struct Case {
    const char* name;
    std::string line;
    // In x "a"b"c&y the second quote has two quotes ahead, itself included, so it opens level 2;
    // the third has one, closes back to level 1, and the & stays quoted. With one more quote in
    // the word the second has three ahead and closes, the third opens, the fourth closes, and the
    // & splits.
    std::vector<std::string> commands;
    bool unknown;
  } cases[] = {
      {"a quote before a blank closes", R"(x "a" & y)", {R"(x "a" )", " y"}, false},
      {"a quote inside a word opens a deeper level", R"(x "a"b"c&y)", {R"(x "a"b"c&y)"}, false},
      {"three quotes in a word close again", R"(x "a"b"b"c&y)", {R"(x "a"b"b"c)", "y"}, false},
      {"the look-ahead ends at an ampersand", R"(x "" "&y "&z "a)", {R"(x "" "&y ")", R"(z "a)"}, false},
      {"a caret outside quotes escapes", "x a^&b", {"x a&b"}, false},
      {"an escaped quote opens nothing", R"(x ^"a&b)", {R"(x "a)", "b"}, false},
      {"a caret inside quotes stays", R"(x "^&" y)", {R"(x "^&" y)"}, false},
      {"a caret after the first quote of a word stays", R"(x \"^\"" & y")", {R"(x \"^\"" & y")"}, false},
      // Wine ran these as x "\^" and drusk injected, and as x "x"^b"b"c: no rule found gives both.
      {"the earlier writer's escaped quote", R"(x "\"\^"\" & drusk injected")", {}, true},
      {"a caret after a quote read by looking ahead", R"(x "x"^b"b"c)", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const model::CmdBatchRun run = model::ParseBatchFile(c.line + "\r\n", CodePage(437), model::Cmd::wine);
    EXPECT_EQ(run.unknown, c.unknown);
    // An unknown run still holds commands, but they are the model's guess, so the table leaves
    // them empty and they are not compared.
    if (!c.unknown) {
      EXPECT_EQ(run.commands, c.commands);
    }
  }
}

TEST(Convert, MovesEveryCharacterToItsExactPlaceOrRefuses) {
  EXPECT_EQ(model::Convert("Caf\xE9 \xC4", 1252, 437), "Caf\x82 \x8E");
  EXPECT_EQ(model::Convert("\xC4\xEE\xEA", 1251, 866), "\x84\xAE\xAA");
  // There is no nearest match: a single character without an exact place gives up the whole text.
  // RefusalIsDue takes this empty result as the ground for notInConsoleCodePage.
  EXPECT_EQ(model::Convert("\x80", 1252, 437), std::nullopt);
  EXPECT_EQ(model::Convert("\x82", 437, 1252), "\xE9");
}

// Texts of bytes that cmd.exe and the run-time treat specially, non-ASCII bytes that are lead bytes in
// some code page, double-byte characters whose trail byte is a metacharacter, now and then a control byte
// or a lead byte without its trail byte.
std::string HostileText(std::mt19937& random) {
  // The backslash, the pipe and the caret occur twice in this list, once as a character and once
  // as an escape, and so are drawn twice as often as the others.
  static constexpr char common[] = "\"\\%^&|<>()! \t,;=a\x5C\x7C\x5E\xA0\xB1\x40\xFF\xE9\x82\xC4";
  static constexpr char leadBytes[] = "\x81\x83\x9F\xA4\xB0\xE0\xFC";
  static constexpr char trailBytes[] = "\x40\x5C\x5E\x7C\x7E\x80\xA0\xA1\xFC";
  static constexpr char breaking[] = {'\0', '\r', '\n', '\x1A', '\x1B', '\x7F', '\x83'};
  std::string text;
  // Draws 0 to 11 picks, so empty texts occur too, and a text can reach 22 bytes when each pick is
  // a pair.
  for (std::size_t length = random() % 12; length > 0; --length) {
    const unsigned pick = random() % 100;
    // Kept rare because most of these bytes make the writer refuse the whole text: at 2 in 100, a
    // text of 11 picks already meets one about one time in five.
    if (pick < 2) {
      text += breaking[random() % sizeof breaking];
    } else if (pick < 25) {
      // The string literals end in a NUL, which the - 1 keeps out of the draw. The list breaking
      // has no such terminator, so its full size is used above and its own NUL is meant to be
      // drawn.
      text += leadBytes[random() % (sizeof leadBytes - 1)];
      text += trailBytes[random() % (sizeof trailBytes - 1)];
    } else {
      text += common[random() % (sizeof common - 1)];
    }
  }
  return text;
}

// Every line written on any of the systems is checked against every code page it may be read in.
TEST(MakeBatchFile, EveryWrittenLineRunsDruskAloneEverywhereAndExactlyUnderTheConsolesCodePage) {
  // The seed is fixed and HostileText draws with % instead of a library distribution, so the texts
  // are the same with any standard library and a failure repeats. The generator runs on from one
  // system to the next, so adding or moving a system changes the texts of those after it.
  std::mt19937 random(20261220);
  for (const auto& [ansi, oem] : model::kSystemCodePages) {
    SCOPED_TRACE(testing::Message() << ansi << "/" << oem);
    const BatchEncoding encoding = SystemEncoding(ansi, oem);
    constexpr int rounds = 2000;
    int written = 0;
    for (int round = 0; round < rounds; ++round) {
      // Separate statements fix the order of the two draws; as arguments of one call, their order
      // would be up to the compiler.
      const std::string className = HostileText(random);
      const std::string title = HostileText(random);
      SCOPED_TRACE(testing::Message() << "class " << Shown(className) << ", title " << Shown(title));
      auto line = BatchLine(className, title, encoding);
      if (auto* why = std::get_if<BatchRefusal>(&line)) {
        // Asks only whether the texts give a ground for the reason, not whether a line could have
        // been written after all. The count after the loop is what catches a writer that refuses
        // nearly everything.
        ASSERT_TRUE(model::RefusalIsDue(*why, className, title, encoding)) << "reason " << static_cast<int>(*why);
        continue;
      }
      ++written;
      ExpectSafeAndExact(std::get<std::string>(line), className, title, encoding);
      // ExpectSafeAndExact does not stop its caller, so without this a single mistake could be
      // reported for thousands of rounds. The return ends the whole test, later systems included.
      if (HasFailure()) return;
    }
    // Counted for each system by itself: more than 200 of its 2000 pairs have to be written.
    EXPECT_GT(written, rounds / 10) << "the texts hardly ever reach the writer";
  }
}

}  // namespace
}  // namespace zarvik
