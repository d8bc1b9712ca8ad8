#pragma once
// Models of the two parsers that a batch line passes through before Drusk sees its arguments: cmd.exe
// running a batch file, then the MSVC C run-time splitting the command line into argv. They follow the
// documented behaviour and stay on the strict side where cmd.exe is lenient (a parenthesis outside quotes
// counts as a split), so a line they accept is safe in the real parsers.
#include <string>
#include <string_view>
#include <vector>

#include "items/batch_file.h"

namespace zarvik::model {

struct CmdBatchRun {
  // The command lines that cmd.exe would start, in order; a metacharacter outside quotes (command
  // separator, pipe, redirection, block) ends one and begins the next.
  std::vector<std::string> commands;
  bool expandsVariable = false;  // a % that is not %%: the line depends on arguments or the environment
  bool continuesLine = false;    // a caret at the end of a line joins the next line
  bool readsZeroByte = false;
};

inline std::size_t CharacterLength(std::string_view text, std::size_t at,
                                   const LeadBytePredicate& isLeadByte) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// cmd.exe reads a line up to LF (Ctrl-Z reads as LF), removes every CR, expands percent signs (%% is one %),
// then scans the line: a quote toggles the quoted region; outside it a caret makes the next character plain
// and disappears, and & | < > ( ) act. A double-byte character is one character throughout.
inline CmdBatchRun ParseBatchFile(std::string_view contents, const LeadBytePredicate& isLeadByte) {
  CmdBatchRun run;
  std::vector<std::string> lines(1);
  for (char c : contents) {
    if (c == '\n' || c == '\x1A') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  for (const std::string& raw : lines) {
    if (raw.empty()) continue;
    std::string line;
    for (std::size_t at = 0; at < raw.size();) {
      const std::size_t length = CharacterLength(raw, at, isLeadByte);
      if (raw[at] == '\0') run.readsZeroByte = true;
      if (length == 1 && raw[at] == '%') {
        if (at + 1 < raw.size() && raw[at + 1] == '%') {
          line += '%';
          at += 2;
        } else {
          run.expandsVariable = true;
          at += 1;
        }
        continue;
      }
      line.append(raw, at, length);
      at += length;
    }
    std::string command;
    bool quoted = false;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t length = CharacterLength(line, at, isLeadByte);
      const char c = line[at];
      if (length == 2) {
        command.append(line, at, 2);
      } else if (c == '"') {
        quoted = !quoted;
        command += c;
      } else if (quoted) {
        command += c;
      } else if (c == '^') {
        if (at + 1 == line.size()) {
          run.continuesLine = true;
          break;
        }
        const std::size_t next = CharacterLength(line, at + 1, isLeadByte);
        command.append(line, at + 1, next);
        at += 1 + next;
        continue;
      } else if (c == '&' || c == '|' || c == '<' || c == '>' || c == '(' || c == ')') {
        run.commands.push_back(std::move(command));
        command.clear();
      } else {
        command += c;
      }
      at += length;
    }
    run.commands.push_back(std::move(command));
  }
  return run;
}

// argv as the MSVC C run-time (2008 and later, also the Universal CRT) splits a command line. The program
// name ends at the first space or tab outside quotes and knows no backslash rule. In an argument, 2n
// backslashes and a quote give n backslashes and a quote that toggles the quoted region, 2n + 1 give n
// backslashes and a plain quote, backslashes before anything else stay; inside the region "" gives one
// plain quote and the region goes on. A lead byte takes its trail byte with it.
inline std::vector<std::string> SplitArguments(std::string_view line, const LeadBytePredicate& isLeadByte) {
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
    const std::size_t length = CharacterLength(line, at, isLeadByte);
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
        const std::size_t length = CharacterLength(line, at, isLeadByte);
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

// Whether running the batch file starts Drusk exactly once, with exactly these two arguments.
inline bool RunsDruskWith(std::string_view contents, std::string_view className, std::string_view title,
                          const LeadBytePredicate& isLeadByte) {
  const CmdBatchRun run = ParseBatchFile(contents, isLeadByte);
  if (run.expandsVariable || run.continuesLine || run.readsZeroByte || run.commands.size() != 1) return false;
  const std::vector<std::string> argv = SplitArguments(run.commands[0], isLeadByte);
  return argv == std::vector<std::string>{"Drusk", std::string(className), std::string(title)};
}

// The lead bytes of code page 932.
inline bool IsShiftJisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace zarvik::model
