#include "items/batch_file.h"

#include <gtest/gtest.h>

#include <random>

#include "batch_line_models.h"
#include "platform/errors.h"

namespace zarvik {
namespace {

using namespace std::string_literals;
using model::IsShiftJisLeadByte;

const LeadBytePredicate shiftJis = IsShiftJisLeadByte;
const LeadBytePredicate noLeadBytes = [](unsigned char) { return false; };

// Text as a C++ literal would show it, so a failing case can be read.
std::string Shown(std::string_view text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      static constexpr char digits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += digits[c >> 4];
      shown += digits[c & 0xF];
    }
  }
  return shown;
}

TEST(BatchArgument, QuotesTextSoThatCmdAndTheRunTimeGiveItBack) {
  struct Case {
    const char* name;
    std::string text;
    std::string argument;
  } cases[] = {
      {"plain name", "ClockFrame", R"("ClockFrame")"},
      {"spaces", "Desk clock", R"("Desk clock")"},
      {"spaces at both ends", "  spaced  ", R"("  spaced  ")"},
      {"empty", "", R"("")"},
      {"percent", "50% done", R"("50%% done")"},
      {"variable", "%PATH%", R"("%%PATH%%")"},
      {"argument reference", "%1 %* %~f0", R"("%%1 %%* %%~f0")"},
      {"trailing backslash", R"(C:\dir\)", R"("C:\dir\\")"},
      {"two trailing backslashes", R"(a\\)", R"("a\\\\")"},
      {"leading and inner backslashes", R"(\\server\share)", R"("\\server\share")"},
      {"metacharacters inside the quotes", "a & b | c < d > e (f) ^g !h", R"("a & b | c < d > e (f) ^g !h")"},
      {"embedded quotes", R"(say "hi")", R"(^"say \^"hi\^"^")"},
      {"only a quote", R"(")", R"(^"\^"^")"},
      {"quote after a backslash", R"(a\"b)", R"(^"a\\\^"b^")"},
      {"quote after two backslashes", R"(a\\"b)", R"(^"a\\\\\^"b^")"},
      {"backslash after a quote at the end", R"("a\)", R"(^"\^"a\\^")"},
      {"metacharacters outside the text's quotes", R"("a&b" | c)", R"(^"\^"a^&b\^" ^| c^")"},
      {"every metacharacter with a quote", R"(x"|<>()^%!)", R"(^"x\^"^|^<^>^(^)^^%%!^")"},
      {"quote with spaces around", R"( " )", R"(^" \^" ^")"},
      {"trail byte 5C is no backslash", "\x83\x5C", "\"\x83\x5C\""},
      {"trail byte 5C then a real backslash", "\x83\x5C\\", "\"\x83\x5C\\\\\""},
      {"trail byte 5C before a quote", "\x83\x5C\"", "^\"\x83\x5C\\^\"^\""},
      {"trail byte 7C is no pipe", "\x83\x7C\"", "^\"\x83\x7C\\^\"^\""},
      {"trail byte 5E is no caret", "\x83\x5E\"", "^\"\x83\x5E\\^\"^\""},
      {"single-byte katakana", "\xB1\xB2\"", "^\"\xB1\xB2\\^\"^\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BatchArgument(c.text, shiftJis), c.argument);
    const std::string line = "Drusk \"Cls\" " + c.argument + "\r\n";
    EXPECT_TRUE(model::RunsDruskWith(line, "Cls", c.text, shiftJis)) << Shown(line);
  }
}

TEST(BatchArgument, WithoutLeadBytesATrailingHighByteIsACharacterOfItsOwn) {
  EXPECT_EQ(BatchArgument("\x83", noLeadBytes), "\"\x83\"");
  EXPECT_EQ(BatchArgument("\x83\\", noLeadBytes), "\"\x83\\\\\"");
}

TEST(BatchArgument, RefusesTextThatCannotStandOnOneLine) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"NUL", "a\0b"s},   {"CR", "a\rb"},          {"LF", "a\nb"},          {"CR LF", "a\r\n"},
      {"Ctrl-Z", "a\x1A"}, {"lone lead byte", "a\x83"}, {"only a lead byte", "\x83"},
      {"lead byte before a quote", "\x83\""}, {"lead byte before a space", "\x83 b"},
      {"lead byte before LF", "\x83\n"}, {"LF after a quote", "\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BatchArgument(c.text, shiftJis), std::nullopt);
  }
}

TEST(MakeBatchFile, WritesTheWorkedExampleByteForByte) {
  const BatchFile batch = MakeBatchFile({{"Desk clock", "ClockFrame", "000001A0"}}, shiftJis);
  EXPECT_EQ(batch.contents,
            "\x44\x72\x75\x73\x6B\x20\x22\x43\x6C\x6F\x63\x6B\x46\x72\x61\x6D\x65\x22\x20\x22\x44\x65\x73\x6B"
            "\x20\x63\x6C\x6F\x63\x6B\x22\x0D\x0A");
  EXPECT_EQ(batch.leftOut, 0);
}

TEST(MakeBatchFile, WritesTheOtherRecordsInOrderAndCountsTheRefused) {
  const std::vector<WindowRecord> records = {
      {"First", "A", "00000001"},      {"two\r\nlines", "B", "00000002"}, {"50%", "C\\", "00000003"},
      {"Title", "Cls\x1A", "00000004"}, {"say \"hi\"", "D", "00000005"},  {"half \x83", "E", "00000006"},
  };
  const BatchFile batch = MakeBatchFile(records, shiftJis);
  EXPECT_EQ(batch.contents,
            "Drusk \"A\" \"First\"\r\n"
            "Drusk \"C\\\\\" \"50%%\"\r\n"
            "Drusk \"D\" ^\"say \\^\"hi\\^\"^\"\r\n");
  EXPECT_EQ(batch.leftOut, 3);
}

TEST(MakeBatchFile, NothingSelectedGivesAnEmptyFile) {
  const BatchFile batch = MakeBatchFile({}, shiftJis);
  EXPECT_EQ(batch.contents, "");
  EXPECT_EQ(batch.leftOut, 0);
}

TEST(BatchLeftOutMessage, SaysHowManyAndTakesTheErrorBoxFullStop) {
  struct Case {
    int leftOut;
    const char* count;
  } cases[] = {{1, "1 window was"}, {2, "2 windows were"}, {17, "17 windows were"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftOut);
    const std::string message = BatchLeftOutMessage(c.leftOut);
    EXPECT_EQ(message.rfind(c.count, 0), 0u) << message;
    EXPECT_NE(message.find("batch"), std::string::npos) << message;
    EXPECT_EQ(ErrorBoxText(message), message + ".");
  }
}

TEST(SplitArguments, FollowsTheRunTimesRules) {
  struct Case {
    const char* line;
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

TEST(ParseBatchFile, SplitsExpandsAndEscapesAsCmdDoes) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> commands;
    bool expandsVariable;
    bool continuesLine;
  } cases[] = {
      {"plain line", "Drusk \"a\" \"b\"\r\n", {"Drusk \"a\" \"b\""}, false, false},
      {"ampersand outside quotes", "Drusk \"a\" b&calc\r\n", {"Drusk \"a\" b", "calc"}, false, false},
      {"ampersand inside quotes", "Drusk \"a&b\"\r\n", {"Drusk \"a&b\""}, false, false},
      {"quote inside ends the region", "Drusk \"a\"&calc\"\r\n", {"Drusk \"a\"", "calc\""}, false, false},
      {"redirection", "Drusk a>file\r\n", {"Drusk a", "file"}, false, false},
      {"caret outside quotes", "Drusk ^&^^^\"\r\n", {"Drusk &^\""}, false, false},
      {"caret inside quotes stays", "Drusk \"^&\"\r\n", {"Drusk \"^&\""}, false, false},
      {"escaped quotes open no region", "Drusk ^\"a&b^\"\r\n", {"Drusk \"a", "b\""}, false, false},
      {"doubled percent", "Drusk \"100%%\"\r\n", {"Drusk \"100%\""}, false, false},
      {"lone percent", "Drusk \"100%\"\r\n", {"Drusk \"100\""}, true, false},
      {"caret at the end", "Drusk a^\r\nb\r\n", {"Drusk a", "b"}, false, true},
      {"LF ends a line", "Drusk a\nb\r\n", {"Drusk a", "b"}, false, false},
      {"CR is dropped", "Drusk a\rb\r\n", {"Drusk ab"}, false, false},
      {"Ctrl-Z ends a line", "Drusk a\x1A" "b", {"Drusk a", "b"}, false, false},
      {"trail byte 7C is no pipe", "Drusk \x83\x7C\r\n", {"Drusk \x83\x7C"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const model::CmdBatchRun run = model::ParseBatchFile(c.contents, shiftJis);
    EXPECT_EQ(run.commands, c.commands);
    EXPECT_EQ(run.expandsVariable, c.expandsVariable);
    EXPECT_EQ(run.continuesLine, c.continuesLine);
  }
}

// The line that puts class and title between quotes unchanged, which the batch file must not be.
std::string UnescapedLine(std::string_view className, std::string_view title) {
  return "Drusk \"" + std::string(className) + "\" \"" + std::string(title) + "\"\r\n";
}

TEST(MakeBatchFile, HostileTitlesRunOnlyDrusk) {
  const char* titles[] = {
      "\" & calc & \"", "\"&calc", "x\" | del *.* & echo \"", "\">out.txt",
      "%COMSPEC%", "a\\\" & calc", "\"^", "\x83\x5C\" & calc",
  };
  for (const char* title : titles) {
    SCOPED_TRACE(Shown(title));
    EXPECT_FALSE(model::RunsDruskWith(UnescapedLine("Cls", title), "Cls", title, shiftJis));
    const BatchFile batch = MakeBatchFile({{title, "Cls", "00000001"}}, shiftJis);
    EXPECT_TRUE(model::RunsDruskWith(batch.contents, "Cls", title, shiftJis)) << Shown(batch.contents);
  }
}

// Texts of bytes that cmd.exe and the run-time treat specially, double-byte characters whose trail byte is
// one of them, now and then a byte that breaks a line or a lead byte without its trail byte.
std::string HostileText(std::mt19937& random) {
  static constexpr char common[] = "\"\\%^&|<>()! \t,;=a\x5C\x7C\x5E\xA0\xB1\x40\xFF";
  static constexpr char leadBytes[] = "\x81\x83\x9F\xE0\xFC";
  static constexpr char trailBytes[] = "\x40\x5C\x5E\x7C\x7E\x80\xA0\xFC";
  static constexpr char breaking[] = {'\0', '\r', '\n', '\x1A', '\x83'};
  std::string text;
  for (std::size_t length = random() % 12; length > 0; --length) {
    const unsigned pick = random() % 100;
    if (pick < 2) {
      text += breaking[random() % sizeof breaking];
    } else if (pick < 20) {
      text += leadBytes[random() % (sizeof leadBytes - 1)];
      text += trailBytes[random() % (sizeof trailBytes - 1)];
    } else {
      text += common[random() % (sizeof common - 1)];
    }
  }
  return text;
}

bool HasByteThatMayBeRefused(std::string_view text) {
  for (unsigned char c : text) {
    if (c == 0 || c == '\r' || c == '\n' || c == 0x1A || IsShiftJisLeadByte(c)) return true;
  }
  return false;
}

TEST(MakeBatchFile, EveryWrittenLineRunsDruskWithTheTwoTexts) {
  std::mt19937 random(20261220);
  constexpr int rounds = 20000;
  int written = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string className = HostileText(random);
    const std::string title = HostileText(random);
    SCOPED_TRACE(testing::Message() << "class " << Shown(className) << ", title " << Shown(title));
    const BatchFile batch = MakeBatchFile({{title, className, "00000001"}}, shiftJis);
    if (batch.leftOut == 1) {
      EXPECT_EQ(batch.contents, "");
      EXPECT_TRUE(HasByteThatMayBeRefused(className) || HasByteThatMayBeRefused(title));
      continue;
    }
    ++written;
    ASSERT_EQ(batch.leftOut, 0);
    ASSERT_TRUE(model::RunsDruskWith(batch.contents, className, title, shiftJis)) << Shown(batch.contents);
  }
  EXPECT_GT(written, rounds / 2) << "the texts hardly ever reach the writer";
}

}  // namespace
}  // namespace zarvik
