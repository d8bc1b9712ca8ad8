#include "items/batch_file.h"

#include <algorithm>
#include <numeric>

namespace zarvik {

namespace {

// A control byte would be echoed raw to the console, and some end the line: cmd.exe ends it at LF and
// at Ctrl-Z and drops every CR, and a NUL ends the text that the window functions gave.
bool IsControlByte(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

bool IsAscii(unsigned char byte) { return byte < 0x80; }

// Outside a quoted region cmd.exe acts on these; a caret before one makes it plain text.
bool IsCmdMetacharacter(unsigned char c) {
  switch (c) {
    case '"': case '&': case '|': case '<': case '>': case '(': case ')': case '^': return true;
    default: return false;
  }
}

// Whether cmd.exe passes the byte on unchanged, and nothing after it changes, whether it stands as a
// character of its own or is swallowed into the character before it. Inside a quoted region only a quote
// and a percent sign act.
bool IsInert(unsigned char byte, bool cmdQuoted) {
  if (byte == '%' || byte == '"') return false;
  return cmdQuoted || !IsCmdMetacharacter(byte);
}

// The text cut into characters the way the writer's code page reads it; empty when a double-byte lead
// byte has no trail byte: at the end, or before a byte below 0x40, which no double-byte code page of
// Windows has as a trail byte.
std::optional<std::vector<std::string_view>> Characters(std::string_view text, const CodePage& page) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = page.CharacterLength(text, at);
    if (page.IsLeadByte(static_cast<unsigned char>(text[at])) &&
        (length == 1 || static_cast<unsigned char>(text[at + 1]) < 0x40)) {
      return std::nullopt;
    }
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

// Where the writer's characters meet, a reader in another code page may see them otherwise: a byte that
// the writer took as a character of its own may, with the one after it, be a double-byte character there.
// Every byte written after an ASCII byte begins a character in every code page (no lead byte is ASCII,
// and UTF-8 never takes an ASCII byte into a sequence), so only a run of non-ASCII bytes can leave a
// reader in the middle of a character, and so take in the ASCII byte that is written next.
bool SomeReaderTakesTheNextByte(std::string_view text, std::size_t at, const std::vector<CodePage>& readers) {
  std::size_t runStart = at;
  while (runStart > 0 && !IsAscii(static_cast<unsigned char>(text[runStart - 1]))) --runStart;
  if (runStart == at) return false;
  std::string probe(text.substr(runStart, at - runStart));
  probe += '"';
  for (const CodePage& reader : readers) {
    std::size_t position = 0;
    while (position < at - runStart) position += reader.CharacterLength(probe, position);
    if (position > at - runStart) return true;
  }
  return false;
}

// One way of writing an argument so far, and where cmd.exe and the C run-time stand after it.
struct Written {
  std::string bytes;
  int unquoted = 0;            // characters written outside the run-time's quotes: the fewer, the plainer
  std::size_t textEnd = 0;     // bytes.size() after the last character of the text
  bool started = false;        // the run-time sees an argument: a character or a pair of quotes
};

bool Plainer(const Written& a, const Written& b) {
  if (a.unquoted != b.unquoted) return a.unquoted < b.unquoted;
  return a.bytes.size() < b.bytes.size();
}

// The ways of writing so far, one for each state: cmd.exe inside a quoted region or not, the run-time
// inside its quotes or not.
struct States {
  std::array<std::optional<Written>, 4> way;
  static std::size_t Index(bool cmdQuoted, bool runTimeQuoted) { return (cmdQuoted ? 2 : 0) + (runTimeQuoted ? 1 : 0); }
  void Offer(bool cmdQuoted, bool runTimeQuoted, Written written) {
    std::optional<Written>& slot = way[Index(cmdQuoted, runTimeQuoted)];
    if (!slot || Plainer(written, *slot)) slot = std::move(written);
  }
};

struct Text {
  std::vector<std::string_view> characters;
  std::vector<bool> nextByteTaken;         // at each boundary between characters, the end included
  std::vector<std::size_t> backslashesBefore;  // the backslash characters right before each boundary
};

// A quote that opens or closes the run-time's quotes. A quote ends cmd.exe's quoted region; outside one
// it may open one, or, with a caret, stay plain. The run-time halves the backslashes before it, so they
// are doubled first.
void OfferQuote(States& into, const Written& from, bool cmdQuoted, bool runTimeQuoted, std::size_t backslashes,
                bool nextByteTaken) {
  if (nextByteTaken && backslashes == 0) return;
  Written written = from;
  written.bytes.append(backslashes, '\\');
  written.started = true;
  if (cmdQuoted) {
    written.bytes += '"';
    into.Offer(false, !runTimeQuoted, std::move(written));
    return;
  }
  Written escaped = written;
  escaped.bytes += "^\"";
  into.Offer(false, !runTimeQuoted, std::move(escaped));
  written.bytes += '"';
  into.Offer(true, !runTimeQuoted, std::move(written));
}

// What may stand between two characters: nothing or a quote; an empty text is an empty pair of quotes.
// Two quotes that close and open again would read as a plain quote in the run-time.
States Boundary(const States& before, std::size_t backslashes, bool nextByteTaken, bool emptyText) {
  States after = emptyText ? States{} : before;
  for (bool cmdQuoted : {false, true}) {
    for (bool runTimeQuoted : {false, true}) {
      const std::optional<Written>& from = before.way[States::Index(cmdQuoted, runTimeQuoted)];
      if (!from) continue;
      States once;
      OfferQuote(once, *from, cmdQuoted, runTimeQuoted, backslashes, nextByteTaken);
      for (bool q : {false, true}) {
        for (bool r : {false, true}) {
          const std::optional<Written>& quoted = once.way[States::Index(q, r)];
          if (!quoted) continue;
          if (!emptyText) after.Offer(q, r, *quoted);
          else if (!runTimeQuoted) OfferQuote(after, *quoted, q, r, 0, false);
        }
      }
    }
  }
  return after;
}

// One character of the text, written so that cmd.exe passes it on and the run-time keeps it.
void OfferCharacter(States& into, const Written& from, bool cmdQuoted, bool runTimeQuoted, std::string_view character,
                    std::size_t backslashes, bool nextByteTaken) {
  Written written = from;
  written.started = true;
  if (!runTimeQuoted) ++written.unquoted;
  const auto offer = [&](bool q, Written w) {
    w.textEnd = w.bytes.size();
    into.Offer(q, runTimeQuoted, std::move(w));
  };
  const auto c = static_cast<unsigned char>(character[0]);
  if (character.size() > 1 || !IsAscii(c)) {
    // A trail byte may be '|' or '^' but is no character of its own here, and gets no caret: another
    // code page reads it as one, so it must be plain text where it stands.
    for (std::size_t at = 1; at < character.size(); ++at) {
      const auto trail = static_cast<unsigned char>(character[at]);
      if (IsAscii(trail) && !IsInert(trail, cmdQuoted)) return;
    }
    written.bytes += character;
    offer(cmdQuoted, std::move(written));
  } else if (c == ' ' || c == '\t') {
    if (!runTimeQuoted) return;
    written.bytes += static_cast<char>(c);
    offer(cmdQuoted, std::move(written));
  } else if (c == '%') {
    // cmd.exe expands variables inside quotes too; %% is one percent sign.
    if (nextByteTaken) return;
    written.bytes += "%%";
    offer(cmdQuoted, std::move(written));
  } else if (c == '"') {
    // n backslashes before a plain quote become 2n + 1 for the run-time.
    written.bytes.append(backslashes + 1, '\\');
    if (cmdQuoted) {
      written.bytes += '"';
      offer(false, std::move(written));
      return;
    }
    Written escaped = written;
    escaped.bytes += "^\"";
    offer(false, std::move(escaped));
    written.bytes += '"';
    offer(true, std::move(written));
  } else if (IsCmdMetacharacter(c) && !cmdQuoted) {
    if (nextByteTaken) return;
    written.bytes += '^';
    written.bytes += static_cast<char>(c);
    offer(false, std::move(written));
  } else {
    written.bytes += static_cast<char>(c);
    offer(cmdQuoted, std::move(written));
  }
}

// The plainest writing of the text for each state cmd.exe may be left in, starting from the given one and
// ending outside the run-time's quotes.
std::array<std::optional<Written>, 2> WriteArgument(const Text& text, bool cmdQuotedAtStart) {
  States states;
  states.Offer(cmdQuotedAtStart, false, Written{});
  const std::size_t count = text.characters.size();
  for (std::size_t i = 0;; ++i) {
    states = Boundary(states, text.backslashesBefore[i], text.nextByteTaken[i], count == 0);
    if (i == count) break;
    States next;
    for (bool q : {false, true}) {
      for (bool r : {false, true}) {
        const std::optional<Written>& from = states.way[States::Index(q, r)];
        if (!from) continue;
        // What the boundary wrote ends in an ASCII byte: then the character begins one everywhere.
        const bool untouched = from->bytes.size() == from->textEnd;
        OfferCharacter(next, *from, q, r, text.characters[i], untouched ? text.backslashesBefore[i] : 0,
                       untouched && text.nextByteTaken[i]);
      }
    }
    states = std::move(next);
  }
  std::array<std::optional<Written>, 2> ends;
  for (bool q : {false, true}) {
    const std::optional<Written>& way = states.way[States::Index(q, false)];
    if (way && way->started) ends[q ? 1 : 0] = way;
  }
  return ends;
}

Text ReadText(std::vector<std::string_view> characters, std::string_view bytes, const std::vector<CodePage>& readers) {
  Text text;
  text.characters = std::move(characters);
  std::size_t at = 0, backslashes = 0;
  for (std::size_t i = 0;; ++i) {
    text.nextByteTaken.push_back(SomeReaderTakesTheNextByte(bytes, at, readers));
    text.backslashesBefore.push_back(backslashes);
    if (i == text.characters.size()) break;
    backslashes = text.characters[i] == "\\" ? backslashes + 1 : 0;
    at += text.characters[i].size();
  }
  return text;
}

std::vector<CodePage> Readers(const BatchEncoding& encoding) {
  std::vector<CodePage> readers = {encoding.ansi, encoding.console};
  for (unsigned id : consoleCodePages) readers.emplace_back(id);
  return readers;
}

}  // namespace

int BatchFile::LeftOutTotal() const { return std::accumulate(leftOut.begin(), leftOut.end(), 0); }

// Each text is written for the C run-time's argument splitting (a quote in the text as \", backslashes
// before a quote doubled, blanks inside quotes) and, around that, for cmd.exe (a caret before a
// metacharacter outside its quoted regions, every percent sign doubled). Of the ways of writing it, the
// plainest is taken: as much of the text as can be between quotes, then the fewest bytes, so that an
// ordinary text stands between two quotes as it is. Quotes are never doubled: run-times before 2008 read
// "" otherwise. A way is refused where a console of another code page could read a byte that matters
// (a quote, caret, percent sign or metacharacter) as part of a character, or a trail byte as a
// metacharacter of its own: everything that cmd.exe acts on is then read alike in every code page.
std::variant<std::string, BatchRefusal> BatchLine(std::string_view className, std::string_view title,
                                                  const BatchEncoding& encoding) {
  for (std::string_view text : {className, title}) {
    for (unsigned char byte : text) {
      if (IsControlByte(byte)) return BatchRefusal::controlCharacter;
    }
  }
  std::string converted[2] = {std::string(className), std::string(title)};
  if (encoding.console != encoding.ansi) {
    for (std::string& text : converted) {
      std::optional<std::string> inConsole = encoding.toConsole(text);
      if (!inConsole) return BatchRefusal::notInConsoleCodePage;
      text = std::move(*inConsole);
    }
  }
  const std::vector<CodePage> readers = Readers(encoding);
  Text texts[2];
  for (int i = 0; i < 2; ++i) {
    for (unsigned char byte : converted[i]) {
      if (IsControlByte(byte)) return BatchRefusal::controlCharacter;
    }
    auto characters = Characters(converted[i], encoding.console);
    if (!characters) return BatchRefusal::halfCharacter;
    texts[i] = ReadText(std::move(*characters), converted[i], readers);
  }

  const auto classWays = WriteArgument(texts[0], false);
  std::optional<Written> best;
  for (bool cmdQuoted : {false, true}) {
    const std::optional<Written>& classWay = classWays[cmdQuoted ? 1 : 0];
    if (!classWay) continue;
    for (const std::optional<Written>& titleWay : WriteArgument(texts[1], cmdQuoted)) {
      if (!titleWay) continue;
      Written line{"Drusk " + classWay->bytes + " " + titleWay->bytes + "\r\n", classWay->unquoted + titleWay->unquoted};
      if (!best || Plainer(line, *best)) best = std::move(line);
    }
  }
  if (!best) return BatchRefusal::unsafeInSomeCodePage;
  return std::move(best->bytes);
}

BatchFile MakeBatchFile(const std::vector<WindowRecord>& records, const BatchEncoding& encoding) {
  BatchFile batch;
  for (const WindowRecord& record : records) {
    if (!record.HasAnsiForms()) {
      ++batch.leftOut[static_cast<std::size_t>(BatchRefusal::noAnsiForm)];
      continue;
    }
    auto line = BatchLine(*record.className.ansi, *record.title.ansi, encoding);
    if (const auto* refusal = std::get_if<BatchRefusal>(&line)) {
      ++batch.leftOut[static_cast<std::size_t>(*refusal)];
    } else {
      batch.contents += std::get<std::string>(line);
    }
  }
  return batch;
}

namespace {

std::string WhyLeftOut(BatchRefusal refusal, const CodePage& console) {
  switch (refusal) {
    case BatchRefusal::controlCharacter:
      return "a control character in the class name or title (a line break, NUL, Ctrl-Z, ESC, DEL or another), "
             "which cannot stand on a batch line";
    case BatchRefusal::halfCharacter:
      return "half a double-byte character in the class name or title, which cannot stand on a batch line";
    case BatchRefusal::notInConsoleCodePage:
      return "a character that the console's code page " + std::to_string(console.Id()) +
             " has no place for, so that Drusk would receive another text";
    case BatchRefusal::unsafeInSomeCodePage:
      return "a percent sign right after a non-ASCII character, which a console of another code page may read "
             "together with it, so that a lone percent sign would expand a variable";
    case BatchRefusal::noAnsiForm:
      return std::string(noAnsiFormReason);
  }
  return {};
}

}  // namespace

std::string BatchLeftOutMessage(const BatchFile& batch, const CodePage& console) {
  const int total = batch.LeftOutTotal();
  std::string message = LeftOutCount(total, "batch file");
  const int reasons = static_cast<int>(std::count_if(batch.leftOut.begin(), batch.leftOut.end(), [](int n) { return n > 0; }));
  const char* separator = reasons > 1 ? ": " : " ";
  for (std::size_t kind = 0; kind < batchRefusalKinds; ++kind) {
    if (batch.leftOut[kind] == 0) continue;
    message += separator;
    if (reasons > 1) message += std::to_string(batch.leftOut[kind]) + " ";
    message += "for " + WhyLeftOut(static_cast<BatchRefusal>(kind), console);
    separator = "; ";
  }
  return message;
}

}  // namespace zarvik
