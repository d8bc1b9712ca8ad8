#include "items/batch_file.h"

#include <algorithm>
#include <numeric>

namespace zarvik {

namespace {

// A control byte would be echoed raw to the console, and some end the line: cmd.exe ends it at LF and
// at Ctrl-Z and drops every CR, and a NUL ends the text that the window functions gave.
bool IsControlByte(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

bool IsAscii(unsigned char byte) { return byte < 0x80; }

bool Is(std::string_view character, char c) { return character.size() == 1 && character[0] == c; }

// Outside a quoted region cmd.exe acts on these: Windows' on all of them, Wine's on & | < > (and on
// parentheses in blocks). The writer puts every one of them inside quotes and never writes a caret.
constexpr bool IsCmdMetacharacter(unsigned char c) {
  switch (c) {
    case '&': case '|': case '<': case '>': case '(': case ')': case '^': return true;
    default: return false;
  }
}

// The readers a batch line meets (the system's ANSI and OEM code pages and every console code page) cut
// bytes into characters in one of four ways: one byte each (the single-byte pages), as 932 does, as 936,
// 949 and 950 do (the same lead bytes), or as UTF-8 does.
const CodePage cuttings[] = {CodePage(437), CodePage(932), CodePage(936), CodePage(65001)};
const CodePage doubleByteCuttings[] = {CodePage(932), CodePage(936)};

// A character that is written as it is and changes no state: ASCII, and nothing that cmd.exe or the
// run-time acts on, no blank. Looked up, since the writer asks it of every byte.
constexpr std::array<bool, 256> plainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) {
    plain[c] = c != ' ' && c != '"' && c != '%' && c != '\\' && !IsCmdMetacharacter(static_cast<unsigned char>(c));
  }
  return plain;
}();
bool IsPlain(unsigned char c) { return plainBytes[c]; }

enum class Run : unsigned char {
  none,    // a character of its own
  plain,   // plain characters: they change no state
  spaced,  // plain characters and blanks: inside the run-time's quotes from the first to the last blank
};

// A text as the writer sees it: cut into units, each a character the way the writer's code page reads it
// or a run of plain characters and blanks; at each boundary between units (the end included), whether
// some reader takes the next byte into the character before it, and the backslashes right before.
struct Text {
  std::vector<std::string_view> units;
  std::vector<Run> runs;
  std::vector<unsigned char> nextByteTaken;
  std::vector<std::size_t> backslashesBefore;
  int quotes = 0;  // the quote characters in the text
};

// Where the writer's characters meet, a reader in another code page may see them otherwise: a byte that
// the writer took as a character of its own may, with the one after it, be a double-byte character there.
// Every byte written after an ASCII byte begins a character in every code page (no lead byte is ASCII,
// and UTF-8 never takes an ASCII byte into a sequence), so each reader is at the start of a character at
// the start of the text, and a double-byte reader that meets a lead byte takes whatever byte is written
// after it, a quote included. False when a double-byte lead byte has no trail byte: at the end, or
// before a byte below 0x40, which no double-byte code page of Windows has as a trail byte.
bool ReadText(std::string_view bytes, const CodePage& page, std::vector<unsigned char>& taken, Text& text) {
  text.units.clear();
  text.runs.clear();
  text.nextByteTaken.clear();
  text.backslashesBefore.clear();
  text.quotes = 0;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return IsAscii(static_cast<unsigned char>(c)); });
  if (!ascii) {
    taken.assign(bytes.size() + 1, 0);
    for (const CodePage& reader : doubleByteCuttings) {
      for (std::size_t at = 0; at < bytes.size();) {
        if (reader.IsLeadByte(static_cast<unsigned char>(bytes[at]))) {
          taken[at + 1] = 1;
          at += 2;
        } else {
          ++at;
        }
      }
    }
  }
  std::size_t at = 0, backslashes = 0;
  bool afterCaret = false;
  for (;;) {
    const bool takenHere = !ascii && taken[at];
    text.nextByteTaken.push_back(takenHere);
    text.backslashesBefore.push_back(backslashes);
    if (at == bytes.size()) break;
    const auto byte = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    Run run = IsPlain(byte) ? Run::plain : Run::none;
    if ((run == Run::plain || byte == ' ') && !takenHere && !afterCaret) {
      // A run starts after a boundary that may have a quote: its first character stands alone otherwise.
      bool spaced = byte == ' ';
      for (; at + length < bytes.size(); ++length) {
        const auto next = static_cast<unsigned char>(bytes[at + length]);
        if (!IsPlain(next) && next != ' ') break;
        spaced = spaced || next == ' ';
      }
      run = spaced ? Run::spaced : Run::plain;
    } else if (!IsAscii(byte)) {
      length = page.CharacterLength(bytes, at);
      if (page.IsLeadByte(byte) && (length == 1 || static_cast<unsigned char>(bytes[at + 1]) < 0x40)) return false;
    }
    const std::string_view unit = bytes.substr(at, length);
    text.units.push_back(unit);
    text.runs.push_back(run);
    backslashes = Is(unit, '\\') ? backslashes + 1 : 0;
    if (Is(unit, '"')) ++text.quotes;
    afterCaret = unit.back() == '^';
    at += length;
  }
  return true;
}

// The writer's state between two bytes it writes: whether the run-time is inside its quotes, and how many
// quote bytes stand since the last blank or & | < > (0, 1, or 2 for two or more). Windows' cmd.exe toggles
// its quoted region at every quote byte; as no caret is written, it is inside one exactly when the text's
// quotes so far and the run-time's state add up to an odd number. Wine's cmd.exe nests: inside quotes, a
// quote closes a level when the quote bytes from it up to the next blank or & | < > are odd in number, and
// opens one more otherwise. Worked through, its level at each blank and & | < > equals Windows' state,
// and wherever Windows' cmd.exe is inside quotes Wine's is at least one level deep, so what is inside
// quotes for the one is for the other. What a caret does after a quote that Wine read by looking ahead is
// not known, so a caret of the text stands after at most one quote byte since the last blank or & | < >:
// that one quote opened Wine's first level without looking ahead.
constexpr int stateCount = 6;
int StateIndex(bool runTimeQuoted, int quotesSinceStop) { return (runTimeQuoted ? 3 : 0) + quotesSinceStop; }
bool RunTimeQuoted(int state) { return state >= 3; }
int QuotesSinceStop(int state) { return state % 3; }
int AfterQuoteByte(int quotesSinceStop) { return quotesSinceStop < 2 ? quotesSinceStop + 1 : 2; }

// What was written to reach a state in a layer, and from which state of the layer before.
enum class Piece : unsigned char { nothing, toggle, character, percent, quote };
struct Back {
  signed char from;
  Piece piece;
};
using BackLayer = std::array<Back, stateCount>;

// The score of the plainest writing that reaches a state: characters written outside the run-time's
// quotes, then bytes; the fewer, the plainer.
struct Score {
  int unquoted;
  int bytes;
  bool Reached() const { return unquoted >= 0; }
  bool PlainerThan(const Score& other) const {
    return !other.Reached() || unquoted < other.unquoted || (unquoted == other.unquoted && bytes < other.bytes);
  }
};
using Scores = std::array<Score, stateCount>;
constexpr Score unreached{-1, 0};

// Layers 2i are the boundaries before unit i (and 2n the end), layers 2i + 1 the units; only
// the states reached are written.
struct Plan {
  std::vector<BackLayer> layers;
  std::vector<Piece> pieces;  // the pieces of the plainest writing, found back from its end
};

// Offers the steps from one layer into the next, keeping for each state the plainest.
struct Offers {
  Scores& scores;
  BackLayer& backs;
  void operator()(int state, const Score& from, int fromState, Piece piece, int bytes, bool unquoted) {
    const Score score{from.unquoted + (unquoted ? 1 : 0), from.bytes + bytes};
    if (score.PlainerThan(scores[state])) {
      scores[state] = score;
      backs[state] = {static_cast<signed char>(fromState), piece};
    }
  }
};

// The plainest writing of the text from outside the run-time's quotes back to outside them: as much of
// the text as can be between quotes, then the fewest bytes. `quoteParity` is the number of text quotes
// before the argument on the line, which with the run-time's state decides cmd.exe's. False when there
// is no writing.
bool PlanArgument(const Text& text, int quoteParity, bool caretRule, bool mayEndQuoted, Plan& plan, int& endState) {
  const std::size_t count = text.units.size();
  plan.layers.resize(2 * count + 1);
  Scores scores, next;
  scores.fill(unreached);
  scores[StateIndex(false, 0)] = {0, 0};
  int quotesBefore = quoteParity;
  for (std::size_t i = 0;; ++i) {
    // The boundary: nothing, or a quote that toggles the run-time's quotes (backslashes before it doubled).
    // No quote where a reader would take it into a character; never two quotes in a row, which the
    // run-time would read as a plain quote; never a quote after a byte 5E (a caret, or a trail byte that
    // is one in another code page): Windows' cmd.exe reads ^" as a plain quote, Wine's as a quote.
    // Nor inside a run of backslashes, so that those before a quote are the run's, doubled for it.
    const bool afterCaret = i > 0 && text.units[i - 1].back() == '^';
    const bool insideBackslashes = i > 0 && i < count && Is(text.units[i - 1], '\\') && Is(text.units[i], '\\');
    const bool mayToggle = !text.nextByteTaken[i] && !insideBackslashes && !(caretRule && afterCaret);
    const int toggleBytes = static_cast<int>(text.backslashesBefore[i]) + 1;
    next.fill(unreached);
    BackLayer& boundaryBacks = plan.layers[2 * i];
    Offers boundary{next, boundaryBacks};
    for (int state = 0; state < stateCount; ++state) {
      const Score& from = scores[state];
      if (!from.Reached()) continue;
      boundary(state, from, state, Piece::nothing, 0, false);
      if (!mayToggle) continue;
      boundary(StateIndex(!RunTimeQuoted(state), AfterQuoteByte(QuotesSinceStop(state))), from, state, Piece::toggle,
               toggleBytes, false);
    }
    std::swap(scores, next);
    if (i == count) break;

    // A run of plain characters changes no state, and a quote inside it is never plainer than one at
    // either end (which it may have: it starts a unit of its own otherwise): it is written as it is. With
    // blanks in it, it is inside the run-time's quotes throughout: a quote after its start would leave
    // characters outside them, one before its end likewise.
    if (text.runs[i] != Run::none) {
      const int length = static_cast<int>(text.units[i].size());
      const bool spaced = text.runs[i] == Run::spaced;
      next.fill(unreached);
      for (int state = 0; state < stateCount; ++state) {
        if (!scores[state].Reached()) continue;
        const bool runTimeQuoted = RunTimeQuoted(state);
        if (spaced && !runTimeQuoted) continue;
        const int to = spaced ? StateIndex(true, 0) : state;
        const Score score{scores[state].unquoted + (runTimeQuoted ? 0 : length), scores[state].bytes + length};
        if (score.PlainerThan(next[to])) {
          next[to] = score;
          plan.layers[2 * i + 1][to] = {static_cast<signed char>(state), Piece::character};
        }
      }
      std::swap(scores, next);
      continue;
    }

    const std::string_view character = text.units[i];
    const auto c = static_cast<unsigned char>(character[0]);
    next.fill(unreached);
    Offers written{next, plan.layers[2 * i + 1]};
    for (int state = 0; state < stateCount; ++state) {
      const Score& from = scores[state];
      if (!from.Reached()) continue;
      const bool runTimeQuoted = RunTimeQuoted(state);
      const int quotes = QuotesSinceStop(state);
      const bool cmdQuoted = (quotesBefore + (runTimeQuoted ? 1 : 0)) % 2 == 1;
      // A boundary quote ends in an ASCII byte: then the character begins one in every reader.
      const bool toggledBefore = boundaryBacks[state].piece == Piece::toggle;
      const bool taken = text.nextByteTaken[i] && !toggledBefore;
      const auto offer = [&](int to, Piece piece, int bytes) { written(to, from, state, piece, bytes, !runTimeQuoted); };
      if (character.size() > 1 || !IsAscii(c)) {
        // A trail byte may be '|' or '^', a character of its own in another code page: it stands inside
        // quotes there, and a '|' there ends the stretch of quotes before a caret. (The line is checked
        // once more as each reader cuts it.)
        bool inert = true;
        int quotesThere = quotes;
        for (std::size_t at = 1; at < character.size(); ++at) {
          const auto trail = static_cast<unsigned char>(character[at]);
          if (!IsAscii(trail) || !IsCmdMetacharacter(trail)) continue;
          if (!cmdQuoted || (caretRule && trail == '^' && quotesThere == 2)) inert = false;
          if (trail == '|') quotesThere = 0;
        }
        if (inert) offer(StateIndex(runTimeQuoted, quotesThere), Piece::character, static_cast<int>(character.size()));
      } else if (c == ' ' || c == '\t') {
        if (runTimeQuoted) offer(StateIndex(true, c == ' ' ? 0 : quotes), Piece::character, 1);
      } else if (c == '%') {
        // cmd.exe expands variables inside quotes too; %% is one percent sign.
        if (!taken) offer(state, Piece::percent, 2);
      } else if (c == '"') {
        // n backslashes before a plain quote become 2n + 1 for the run-time (none when a quote of the
        // boundary stands between, having doubled them).
        const int backslashes = toggledBefore ? 0 : static_cast<int>(text.backslashesBefore[i]);
        offer(StateIndex(runTimeQuoted, AfterQuoteByte(quotes)), Piece::quote, backslashes + 2);
      } else if (IsCmdMetacharacter(c)) {
        if (!cmdQuoted || (caretRule && c == '^' && quotes == 2)) continue;
        offer(c == '^' || c == '(' || c == ')' ? state : StateIndex(runTimeQuoted, 0), Piece::character, 1);
      } else {
        offer(state, Piece::character, 1);
      }
    }
    std::swap(scores, next);
    if (c == '"') ++quotesBefore;
  }
  // The last argument may end inside the run-time's quotes, where its end is the line's, when it cannot
  // end outside them (a caret last, which no quote may follow).
  endState = -1;
  for (bool runTimeQuoted : {false, true}) {
    if (runTimeQuoted && (endState >= 0 || !mayEndQuoted)) break;
    for (int quotes = 0; quotes < 3; ++quotes) {
      const int state = StateIndex(runTimeQuoted, quotes);
      if (scores[state].Reached() && (endState < 0 || scores[state].PlainerThan(scores[endState]))) endState = state;
    }
  }
  return endState >= 0;
}

// The planned writing, appended to the line.
void WriteArgument(const Text& text, Plan& plan, int endState, std::string& line) {
  if (text.units.empty()) {
    line += "\"\"";
    return;
  }
  const std::size_t layers = 2 * text.units.size() + 1;
  std::vector<Piece>& pieces = plan.pieces;
  pieces.resize(layers);
  int state = endState;
  for (std::size_t layer = layers; layer-- > 0;) {
    const Back& back = plan.layers[layer][state];
    pieces[layer] = back.piece;
    state = back.from;
  }
  for (std::size_t layer = 0; layer < layers; ++layer) {
    const std::size_t i = layer / 2;
    switch (pieces[layer]) {
      case Piece::nothing: break;
      case Piece::toggle:
        line.append(text.backslashesBefore[i], '\\');
        line += '"';
        break;
      case Piece::character: line += text.units[i]; break;
      case Piece::percent: line += "%%"; break;
      case Piece::quote:
        line.append((pieces[layer - 1] == Piece::toggle ? 0 : text.backslashesBefore[i]) + 1, '\\');
        line += '"';
        break;
    }
  }
}

// Whether every caret on the line, as each reader cuts it into characters, stands after at most one quote
// byte since the last blank or & | < >. A reader in another code page may see a caret in a trail byte, or
// take a blank into a character and so join two stretches of the line.
bool CaretsFollowAtMostOneQuote(std::string_view line) {
  if (line.find('^') == std::string_view::npos) return true;
  const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return IsAscii(static_cast<unsigned char>(c)); });
  for (const CodePage& reader : cuttings) {
    int quotes = 0;
    for (std::size_t at = 0; at < line.size();) {
      const auto byte = static_cast<unsigned char>(line[at]);
      const std::size_t length = IsAscii(byte) ? 1 : reader.CharacterLength(line, at);
      if (length == 1) {
        switch (byte) {
          case ' ': case '&': case '|': case '<': case '>': quotes = 0; break;
          case '"': ++quotes; break;
          case '^': if (quotes >= 2) return false; break;
          default: break;
        }
      }
      at += length;
    }
    if (ascii) break;  // every reader cuts ASCII alike
  }
  return true;
}

}  // namespace

int BatchFile::LeftOutTotal() const { return std::accumulate(leftOut.begin(), leftOut.end(), 0); }

// Each text is written for the C run-time's argument splitting (a quote in the text as \", backslashes
// before a quote doubled, blanks inside quotes) and, around that, for cmd.exe: every metacharacter inside
// its quoted region, every percent sign doubled, no caret, so that Windows' and Wine's cmd.exe read the
// line alike (see the states above). Of the ways of writing it, the plainest is taken: as much of the
// text as can be between quotes, then the fewest bytes, so that an ordinary text stands between two quotes
// as it is. Quotes are never doubled: run-times before 2008 read "" otherwise. A way is refused where a
// console of another code page could read a byte that matters (a quote or percent sign) as part of a
// character, or a trail byte as a metacharacter outside quotes: everything that cmd.exe acts on is then
// read alike in every code page.
namespace {

// What writing a line needs besides its texts, kept from one line to the next.
struct LineWriter {
  std::string converted[2];
  std::vector<unsigned char> taken;
  Text read[2];
  Plan plan;

  // Appends the line to `out`, or leaves `out` as it was and says why there is none.
  std::optional<BatchRefusal> Write(std::string_view className, std::string_view title, const BatchEncoding& encoding,
                                    std::string& out);
};

std::optional<BatchRefusal> LineWriter::Write(std::string_view className, std::string_view title,
                                              const BatchEncoding& encoding, std::string& out) {
  for (std::string_view text : {className, title}) {
    if (std::any_of(text.begin(), text.end(), [](char c) { return IsControlByte(static_cast<unsigned char>(c)); }))
      return BatchRefusal::controlCharacter;
  }
  std::string_view texts[2] = {className, title};
  if (encoding.console != encoding.ansi) {
    for (int i = 0; i < 2; ++i) {
      std::optional<std::string> inConsole = encoding.toConsole(texts[i]);
      if (!inConsole) return BatchRefusal::notInConsoleCodePage;
      converted[i] = std::move(*inConsole);
      texts[i] = converted[i];
      for (unsigned char byte : texts[i]) {
        if (IsControlByte(byte)) return BatchRefusal::controlCharacter;
      }
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (!ReadText(texts[i], encoding.console, taken, read[i])) return BatchRefusal::halfCharacter;
  }

  const std::size_t lineStart = out.size();
  out += "Drusk ";
  int quoteParity = 0;
  for (int i = 0; i < 2; ++i) {
    int endState = 0;
    const bool last = i == 1;
    if (!read[i].units.empty() && !PlanArgument(read[i], quoteParity, true, last, plan, endState)) {
      out.resize(lineStart);
      return PlanArgument(read[i], quoteParity, false, last, plan, endState) ? BatchRefusal::caretBesideQuotes
                                                                            : BatchRefusal::unsafeInSomeCodePage;
    }
    WriteArgument(read[i], plan, endState, out);
    out += i == 0 ? " " : "\r\n";
    quoteParity += read[i].quotes;
  }
  if (!CaretsFollowAtMostOneQuote(std::string_view(out).substr(lineStart))) {
    out.resize(lineStart);
    return BatchRefusal::caretBesideQuotes;
  }
  return std::nullopt;
}

}  // namespace

std::variant<std::string, BatchRefusal> BatchLine(std::string_view className, std::string_view title,
                                                  const BatchEncoding& encoding) {
  LineWriter writer;
  std::string line;
  if (const std::optional<BatchRefusal> refusal = writer.Write(className, title, encoding, line)) return *refusal;
  return line;
}

BatchFile MakeBatchFile(const std::vector<WindowRecord>& records, const BatchEncoding& encoding) {
  BatchFile batch;
  LineWriter writer;
  for (const WindowRecord& record : records) {
    if (!record.HasAnsiForms()) {
      ++batch.leftOut[static_cast<std::size_t>(BatchRefusal::noAnsiForm)];
      continue;
    }
    if (const std::optional<BatchRefusal> refusal =
            writer.Write(*record.className.ansi, *record.title.ansi, encoding, batch.contents)) {
      ++batch.leftOut[static_cast<std::size_t>(*refusal)];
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
      return std::string(kNoAnsiFormReason);
    case BatchRefusal::caretBesideQuotes:
      return "a caret next to quotes in the class name or title, which the command interpreter of Wine may "
             "read otherwise than that of Windows, so that another command could run";
  }
  return {};
}

}  // namespace

std::string BatchLeftOutMessage(const BatchFile& batch, const CodePage& console) {
  const int total = batch.LeftOutTotal();
  std::string message = LeftOutCount(total, "batch file");
  const int reasons = static_cast<int>(std::count_if(batch.leftOut.begin(), batch.leftOut.end(), [](int n) { return n > 0; }));
  const char* separator = reasons > 1 ? ": " : " ";
  for (std::size_t kind = 0; kind < kBatchRefusalKinds; ++kind) {
    if (batch.leftOut[kind] == 0) continue;
    message += separator;
    if (reasons > 1) message += std::to_string(batch.leftOut[kind]) + " ";
    message += "for " + WhyLeftOut(static_cast<BatchRefusal>(kind), console);
    separator = "; ";
  }
  return message;
}

}  // namespace zarvik
