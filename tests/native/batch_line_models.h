#pragma once
// Models of what a batch line passes through before Drusk sees its arguments: cmd.exe reading the batch
// file in the console's code page and running it, Windows' and Wine's (which differ in their quotes and
// carets), the command line reaching Drusk in its ANSI code page, and the MSVC C run-time splitting it
// into argv. They follow the documented behaviour (Wine's: what its cmd.exe was seen to do) and stay on
// the strict side where cmd.exe is lenient (a parenthesis outside quotes counts as a split, a lead byte
// takes whatever byte follows it), so a line they accept is safe in the real parsers.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/batch_file.h"
#include "items/code_page.h"
#include "single_byte_pages.h"

namespace zarvik::model {

struct CmdBatchRun {
  // The command lines that cmd.exe would start, in order, as bytes of the code page it read them in; a
  // metacharacter outside quotes (command separator, pipe, redirection, block) ends one and begins the next.
  std::vector<std::string> commands;
  int lines = 0;                 // lines that hold anything
  bool expandsVariable = false;  // a % that is not %%: the line depends on arguments or the environment
  bool continuesLine = false;    // a caret at the end of a line joins the next line
  bool readsZeroByte = false;
  bool unknown = false;  // Wine's: a caret where what it does was not learned (see ParseWineLine)
};

// The two command interpreters that may run a batch file.
enum class Cmd { windows, wine };

// Whether the character is the one ASCII character, and one of those.
inline bool Is(std::string_view c, char ascii) { return c.size() == 1 && c[0] == ascii; }
inline bool IsOneOf(std::string_view c, std::string_view asciis) {
  return c.size() == 1 && asciis.find(c[0]) != std::string_view::npos;
}

inline bool IsWineStop(std::string_view c) { return IsOneOf(c, " &|<>"); }

// Wine 8's cmd.exe nests quotes. Outside quotes a quote opens a level. Inside, a quote closes one when the
// quotes from it up to the next blank or & | < > are odd in number, and opens a deeper one otherwise (a
// quote that ends a word closes, "a"b"c" holds one level after b). Only outside every level does a caret
// make the next character plain and disappear, and & | < > ( ) act. Seen on thousands of lines run through
// it: where a caret stands after a quote read inside quotes and before the next blank or & | < >, the
// quote's decision follows no rule found, so such a line is marked unknown. (Whether a tab ends the
// look-ahead was not seen either way; it is taken not to, which marks more lines unknown.)
inline void ParseWineLine(const std::vector<std::string_view>& line, CmdBatchRun& run) {
  // The quotes from each character up to the next blank or & | < >, counted from the end.
  std::vector<int> quotesAhead(line.size() + 1, 0);
  for (std::size_t at = line.size(); at-- > 0;)
    quotesAhead[at] = IsWineStop(line[at]) ? 0 : quotesAhead[at + 1] + (Is(line[at], '"') ? 1 : 0);
  std::string command;
  int level = 0;
  bool afterLookAhead = false;  // a quote read inside quotes since the last blank or & | < >
  for (std::size_t at = 0; at < line.size(); ++at) {
    const std::string_view c = line[at];
    if (IsWineStop(c)) afterLookAhead = false;
    if (Is(c, '"')) {
      if (level == 0) {
        level = 1;
      } else {
        level += quotesAhead[at] % 2 == 1 ? -1 : 1;
        afterLookAhead = true;
      }
      command += c;
    } else if (Is(c, '^')) {
      if (afterLookAhead) run.unknown = true;
      if (level > 0) {
        command += c;
      } else if (at + 1 == line.size()) {
        run.continuesLine = true;
        break;
      } else {
        command += line[++at];
      }
    } else if (level == 0 && IsOneOf(c, "&|<>()")) {
      run.commands.push_back(std::move(command));
      command.clear();
    } else {
      command += c;
    }
  }
  run.commands.push_back(std::move(command));
}

// Windows' cmd.exe: a quote toggles the quoted region; outside it a caret makes the next character plain
// and disappears, and & | < > ( ) act.
inline void ParseWindowsLine(const std::vector<std::string_view>& line, CmdBatchRun& run) {
  std::string command;
  bool quoted = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const std::string_view c = line[at];
    if (Is(c, '"')) {
      quoted = !quoted;
      command += c;
    } else if (quoted || c.size() > 1) {
      command += c;
    } else if (Is(c, '^')) {
      if (at + 1 == line.size()) {
        run.continuesLine = true;
        break;
      }
      command += line[++at];
    } else if (IsOneOf(c, "&|<>()")) {
      run.commands.push_back(std::move(command));
      command.clear();
    } else {
      command += c;
    }
  }
  run.commands.push_back(std::move(command));
}

// cmd.exe cuts the file into characters of the code page it reads in (a lead byte takes the byte after it,
// a line end included); a line ends at LF (Ctrl-Z reads as LF) and loses every CR; percent signs are
// expanded (%% is one %); then the quotes, carets and & | < > ( ) act as the interpreter reads them. Only
// ASCII characters act.
inline CmdBatchRun ParseBatchFile(std::string_view contents, const CodePage& readIn, Cmd cmd = Cmd::windows) {
  CmdBatchRun run;
  std::vector<std::vector<std::string_view>> lines(1);
  for (std::size_t at = 0; at < contents.size();) {
    const std::string_view character = contents.substr(at, readIn.CharacterLength(contents, at));
    at += character.size();
    if (Is(character, '\n') || Is(character, '\x1A')) lines.emplace_back();
    else if (!Is(character, '\r')) lines.back().push_back(character);
  }
  for (const std::vector<std::string_view>& raw : lines) {
    if (raw.empty()) continue;
    ++run.lines;
    std::vector<std::string_view> line;
    for (std::size_t at = 0; at < raw.size(); ++at) {
      if (raw[at].find('\0') != std::string_view::npos) run.readsZeroByte = true;
      if (!Is(raw[at], '%')) {
        line.push_back(raw[at]);
      } else if (at + 1 < raw.size() && Is(raw[at + 1], '%')) {
        line.push_back(raw[at]);
        ++at;
      } else {
        run.expandsVariable = true;
      }
    }
    if (cmd == Cmd::windows) ParseWindowsLine(line, run);
    else ParseWineLine(line, run);
  }
  return run;
}

// argv as the MSVC C run-time (2008 and later, also the Universal CRT) splits a command line in its ANSI
// code page. The program name ends at the first space or tab outside quotes and knows no backslash rule.
// In an argument, 2n backslashes and a quote give n backslashes and a quote that toggles the quoted region,
// 2n + 1 give n backslashes and a plain quote, backslashes before anything else stay; inside the region ""
// gives one plain quote and the region goes on. A lead byte takes the byte after it with it.
inline std::vector<std::string> SplitArguments(std::string_view line, const CodePage& runTime) {
  std::vector<std::string> argv;
  std::size_t at = 0;
  const auto blank = [&](std::size_t i) { return i < line.size() && (line[i] == ' ' || line[i] == '\t'); };

  std::string program;
  bool quoted = false;
  while (at < line.size() && (quoted || !blank(at))) {
    if (line[at] == '"') {
      quoted = !quoted;
      ++at;
      continue;
    }
    const std::size_t length = runTime.CharacterLength(line, at);
    program.append(line, at, length);
    at += length;
  }
  argv.push_back(std::move(program));

  for (;;) {
    while (blank(at)) ++at;
    if (at >= line.size()) break;
    std::string argument;
    quoted = false;
    for (;;) {
      std::size_t backslashes = 0;
      while (at < line.size() && line[at] == '\\') ++backslashes, ++at;
      bool plain = true;
      if (at < line.size() && line[at] == '"') {
        if (backslashes % 2 == 0) {
          if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
            ++at;
          } else {
            plain = false;
            quoted = !quoted;
          }
        }
        backslashes /= 2;
      }
      argument.append(backslashes, '\\');
      if (at >= line.size() || (!quoted && blank(at))) break;
      if (plain) {
        const std::size_t length = runTime.CharacterLength(line, at);
        argument.append(line, at, length);
        at += length;
      } else {
        ++at;
      }
    }
    argv.push_back(std::move(argument));
  }
  return argv;
}

inline const SingleBytePage* FindSingleBytePage(unsigned id) {
  for (const SingleBytePage& page : kSingleBytePages)
    if (page.id == id) return &page;
  return nullptr;
}

// The text moved from one code page to another by way of Unicode, every character to its exact place;
// empty when one has none. Between single-byte pages that the tables know, or within one code page.
inline std::optional<std::string> Convert(std::string_view text, unsigned from, unsigned to) {
  if (from == to) return std::string(text);
  const SingleBytePage* source = FindSingleBytePage(from);
  const SingleBytePage* target = FindSingleBytePage(to);
  if (!source || !target) return std::nullopt;
  std::string converted;
  for (unsigned char byte : text) {
    if (byte < 0x80) {
      converted += static_cast<char>(byte);
      continue;
    }
    const char16_t character = source->upperHalf[byte - 0x80];
    const auto place = std::find(target->upperHalf.begin(), target->upperHalf.end(), character);
    if (place == target->upperHalf.end()) return std::nullopt;
    converted += static_cast<char>(0x80 + (place - target->upperHalf.begin()));
  }
  return converted;
}

// The ANSI and OEM code pages of the systems a batch file may be written on: Japanese, Western (two),
// Central European, Cyrillic, Chinese (two), Korean, UTF-8, and some with the same single-byte page twice.
inline constexpr unsigned kSystemCodePages[][2] = {{932, 932},     {1252, 437},  {1252, 850},  {1250, 852},
                                                   {1251, 866},    {936, 936},   {949, 949},   {950, 950},
                                                   {65001, 65001}, {1252, 1252}, {1251, 1251}, {437, 437}};

// The system a batch file is written on: its two code pages, and the exact conversion between them.
inline BatchEncoding SystemEncoding(unsigned ansi, unsigned oem) {
  return {CodePage(ansi), CodePage(oem), [ansi, oem](std::string_view text) { return Convert(text, ansi, oem); }};
}

// Whether two code pages cut every text into the same characters, so that cmd.exe reads a file alike in
// them: both of one byte a character, both UTF-8, or double-byte with the same lead bytes.
inline bool CutAlike(const CodePage& a, const CodePage& b) {
  if (a.IsUtf8() != b.IsUtf8()) return false;
  for (int byte = 0; byte < 256; ++byte)
    if (a.IsLeadByte(static_cast<unsigned char>(byte)) != b.IsLeadByte(static_cast<unsigned char>(byte))) return false;
  return true;
}

// Every code page cmd.exe may read the file in on that system, one of those that cut alike.
inline std::vector<CodePage> ReadingCodePages(const BatchEncoding& encoding) {
  std::vector<CodePage> pages;
  const auto add = [&](const CodePage& page) {
    if (std::none_of(pages.begin(), pages.end(), [&](const CodePage& kept) { return CutAlike(kept, page); }))
      pages.push_back(page);
  };
  add(encoding.console);
  add(encoding.ansi);
  for (unsigned id : kConsoleCodePages) add(CodePage(id));
  return pages;
}

// Whether the run starts Drusk once for each line and nothing else.
inline bool RunsDruskAlone(const CmdBatchRun& run) {
  if (run.expandsVariable || run.continuesLine || run.readsZeroByte || run.unknown) return false;
  if (run.commands.size() != static_cast<std::size_t>(run.lines)) return false;
  return std::all_of(run.commands.begin(), run.commands.end(),
                     [](const std::string& command) { return command.rfind("Drusk ", 0) == 0; });
}

// Whether cmd.exe, reading the file in the code page, starts Drusk once for each line and nothing else.
inline bool RunsDruskAlone(std::string_view contents, const CodePage& readIn, Cmd cmd = Cmd::windows) {
  return RunsDruskAlone(ParseBatchFile(contents, readIn, cmd));
}

// The arguments of each call of Drusk when cmd.exe reads the file in the console's code page and the
// command lines reach Drusk in the ANSI code page; empty when the run is not one call per line.
inline std::optional<std::vector<std::vector<std::string>>> DruskCalls(std::string_view contents,
                                                                       const BatchEncoding& encoding,
                                                                       Cmd cmd = Cmd::windows) {
  const CmdBatchRun run = ParseBatchFile(contents, encoding.console, cmd);
  if (!RunsDruskAlone(run)) return std::nullopt;
  std::vector<std::vector<std::string>> calls;
  for (const std::string& command : run.commands) {
    const std::optional<std::string> inAnsi = Convert(command, encoding.console.Id(), encoding.ansi.Id());
    if (!inAnsi) return std::nullopt;
    std::vector<std::string> argv = SplitArguments(*inAnsi, encoding.ansi);
    argv.erase(argv.begin());
    calls.push_back(std::move(argv));
  }
  return calls;
}

// Whether the texts call for the reason they were left out for: a control byte, a lead byte without its
// trail byte (possible only in a double-byte code page), a character without its place in the console's
// code page, a percent sign (which must be doubled) right after a non-ASCII byte, which another code
// page may read with the first of the two, or a caret (a byte 5E, also a trail byte), which the line's quotes
// may leave where Wine's cmd.exe is not known to read it alike.
inline bool RefusalIsDue(BatchRefusal why, std::string_view className, std::string_view title,
                         const BatchEncoding& encoding) {
  const auto holds = [&](auto&& test) { return test(className) || test(title); };
  const auto inConsole = [&](std::string_view text) {
    return Convert(text, encoding.ansi.Id(), encoding.console.Id());
  };
  switch (why) {
    case BatchRefusal::controlCharacter:
      return holds([](std::string_view text) {
        return std::any_of(text.begin(), text.end(),
                           [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
      });
    case BatchRefusal::halfCharacter: return encoding.console.IsDoubleByte();
    case BatchRefusal::notInConsoleCodePage: return holds([&](std::string_view text) { return !inConsole(text); });
    case BatchRefusal::unsafeInSomeCodePage:
      return holds([&](std::string_view text) {
        const std::string converted = inConsole(text).value_or(std::string());
        for (std::size_t at = 1; at < converted.size(); ++at)
          if (static_cast<unsigned char>(converted[at - 1]) >= 0x80 && converted[at] == '%') return true;
        return false;
      });
    case BatchRefusal::noAnsiForm: return false;  // the records' business, not the line's
    case BatchRefusal::caretBesideQuotes:
      return holds([&](std::string_view text) { return inConsole(text).value_or("").find('^') != std::string::npos; });
  }
  return false;
}

}  // namespace zarvik::model
