#include "items/batch_file.h"

namespace zarvik {

namespace {

// Bytes that cannot stand inside one line of a batch file: cmd.exe ends the line at LF and at Ctrl-Z,
// drops every CR, and a NUL ends the text that the window functions gave.
bool EndsTheLine(unsigned char byte) { return byte == 0x00 || byte == 0x0D || byte == 0x0A || byte == 0x1A; }

// No double-byte ANSI code page of Windows (932, 936, 949, 950) has a trail byte below 0x40, so none is a
// quote, a space or one of & < > ( ) %. A lead byte before such a byte, or at the end of the text, is half
// a character, which cmd.exe would decode to something else and which may hide a line end after it.
constexpr unsigned char lowestTrailByte = 0x40;

// Outside a quoted region cmd.exe acts on these; a caret before one makes it plain text.
bool IsCmdMetacharacter(char c) {
  switch (c) {
    case '"': case '&': case '|': case '<': case '>': case '(': case ')': case '^': return true;
    default: return false;
  }
}

// The text cut into characters: one byte each, or a lead byte with its trail byte.
std::optional<std::vector<std::string_view>> Characters(std::string_view text,
                                                        const LeadBytePredicate& isLeadByte) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (EndsTheLine(byte)) return std::nullopt;
    std::size_t length = 1;
    if (isLeadByte(byte)) {
      if (at + 1 == text.size()) return std::nullopt;
      const auto trail = static_cast<unsigned char>(text[at + 1]);
      if (trail < lowestTrailByte) return std::nullopt;
      length = 2;
    }
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

}  // namespace

// The text is quoted for the C run-time's argument splitting: n backslashes before a quote become 2n + 1
// and the quote, n backslashes before the closing quote become 2n, other backslashes stay. For a text
// without a quote that is the plain "text" form, whose quoted region keeps every cmd.exe metacharacter
// inert. A quote in the text would end that region early, so then every quote, the outer ones included,
// gets a caret: cmd.exe sees no quoted region at all, takes each metacharacter by its caret, removes the
// carets and hands the run-time the quoted form. A percent sign is doubled in both forms, since cmd.exe
// expands variables inside quotes too. Quotes are never doubled: run-times before 2008 read "" otherwise.
std::optional<std::string> BatchArgument(std::string_view text, const LeadBytePredicate& isLeadByte) {
  const auto characters = Characters(text, isLeadByte);
  if (!characters) return std::nullopt;
  bool quoteInText = false;
  for (std::string_view character : *characters) quoteInText = quoteInText || character == "\"";

  std::string argument;
  const auto put = [&](char c, std::size_t count = 1) {
    for (; count > 0; --count) {
      if (quoteInText && IsCmdMetacharacter(c)) argument += '^';
      argument += c;
      if (c == '%') argument += '%';
    }
  };
  put('"');
  std::size_t backslashes = 0;
  for (std::string_view character : *characters) {
    if (character == "\\") {
      ++backslashes;
    } else if (character == "\"") {
      put('\\', 2 * backslashes + 1);
      put('"');
      backslashes = 0;
    } else {
      put('\\', backslashes);
      backslashes = 0;
      // A trail byte may be '|' or '^' but is no character of its own: nothing goes inside the pair.
      if (character.size() == 1) put(character[0]);
      else argument += character;
    }
  }
  put('\\', 2 * backslashes);
  put('"');
  return argument;
}

BatchFile MakeBatchFile(const std::vector<WindowRecord>& records, const LeadBytePredicate& isLeadByte) {
  BatchFile batch;
  for (const WindowRecord& record : records) {
    const auto className = BatchArgument(record.className, isLeadByte);
    const auto title = BatchArgument(record.title, isLeadByte);
    if (!className || !title) {
      ++batch.leftOut;
      continue;
    }
    batch.contents += "Drusk " + *className + " " + *title + "\r\n";
  }
  return batch;
}

std::string BatchLeftOutMessage(int leftOut) {
  if (leftOut == 1) {
    return "1 window was left out of the batch file: its class name or title holds a line break, NUL, "
           "Ctrl-Z or half a double-byte character, which cannot stand on one batch line";
  }
  return std::to_string(leftOut) +
         " windows were left out of the batch file: their class names or titles hold line breaks, NUL, "
         "Ctrl-Z or half a double-byte character, which cannot stand on one batch line";
}

}  // namespace zarvik
