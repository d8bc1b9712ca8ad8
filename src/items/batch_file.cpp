#include "items/batch_file.h"

#include <algorithm>
#include <numeric>
#include <optional>

// Each text is written for the C run-time's argument splitting (a quote in the text as \", backslashes
// before a quote doubled, blanks inside quotes) and, around that, for cmd.exe: every metacharacter inside
// its quoted region, every percent sign doubled, no caret, so that Windows' and Wine's cmd.exe read the
// line alike (see QuoteState). Of the ways of writing it, the plainest is taken: as much of the
// text as can be between quotes, then the fewest bytes, so that an ordinary text stands between two quotes
// as it is. Quotes are never doubled: run-times before 2008 read "" otherwise. A way is refused where a
// console of another code page could read a byte that matters (a quote or percent sign) as part of a
// character, or a trail byte as a metacharacter outside quotes: everything that cmd.exe acts on is then
// read alike in every code page.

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
    case '&':
    case '|':
    case '<':
    case '>':
    case '(':
    case ')':
    case '^': return true;
    default: return false;
  }
}

// The readers a batch line meets (the system's ANSI and OEM code pages and every console code page) cut
// bytes into characters in one of four ways: one byte each (the single-byte pages), as 932 does, as 936,
// 949 and 950 do (the same lead bytes), or as UTF-8 does.
const CodePage kCuttings[] = {CodePage(437), CodePage(932), CodePage(936), CodePage(65001)};
const CodePage kDoubleByteCuttings[] = {CodePage(932), CodePage(936)};

// A character that is written as it is and changes no state: ASCII, and nothing that cmd.exe or the
// run-time acts on, no blank. Looked up, since the writer asks it of every byte.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) {
    plain[c] = c != ' ' && c != '"' && c != '%' && c != '\\' && !IsCmdMetacharacter(static_cast<unsigned char>(c));
  }
  return plain;
}();
bool IsPlain(unsigned char c) { return kPlainBytes[c]; }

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
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return IsAscii(static_cast<unsigned char>(c)); });
  if (!ascii) {
    taken.assign(bytes.size() + 1, 0);
    for (const CodePage& reader : kDoubleByteCuttings) {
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
struct QuoteState {
  bool runTimeQuoted = false;
  int quotesSinceStop = 0;

  // The states are kept in arrays, at these indexes.
  static constexpr int kCount = 6;
  static constexpr QuoteState At(int index) { return {index >= 3, index % 3}; }
  constexpr int Index() const { return (runTimeQuoted ? 3 : 0) + quotesSinceStop; }

  // After a quote byte that toggles the run-time's quotes, or one it reads as a plain quote.
  constexpr QuoteState Toggled() const { return {!runTimeQuoted, AfterQuoteByte()}; }
  constexpr QuoteState AfterPlainQuote() const { return {runTimeQuoted, AfterQuoteByte()}; }
  constexpr QuoteState WithQuotesSinceStop(int quotes) const { return {runTimeQuoted, quotes}; }

 private:
  constexpr int AfterQuoteByte() const { return quotesSinceStop < 2 ? quotesSinceStop + 1 : 2; }
};

// What was written to reach a state in a layer, and from which state of the layer before.
enum class Piece : unsigned char { nothing, toggle, character, percent, quote };
struct Back {
  signed char from;  // the state's index
  Piece piece;
};
using BackLayer = std::array<Back, QuoteState::kCount>;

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
using Scores = std::array<Score, QuoteState::kCount>;
constexpr Score kUnreached{-1, 0};

// What an argument's writing must keep to besides its text.
struct ArgumentRules {
  // The text quotes before the argument on the line, which with the run-time's state decide cmd.exe's.
  int quotesBefore = 0;
  // A caret of the text stands after at most one quote byte since the last blank or & | < > (see above);
  // without it the plan tells whether the caret is all that stands in the way.
  bool caretRule = true;
  // The argument is the line's last: it may end inside the run-time's quotes, where its end is the
  // line's, when it cannot end outside them (a caret last, which no quote may follow).
  bool mayEndQuoted = false;
};

// The plainest writing of a text from outside the run-time's quotes back to outside them: as much of the
// text as can be between quotes, then the fewest bytes. The text's units and the boundaries between them
// are layers (layer 2i the boundary before unit i and 2n the end, layer 2i + 1 unit i); each step offers
// the next layer's states from the reached ones, keeping the plainest way into each. Kept from one
// argument to the next, so that its layers are allocated once.
class ArgumentPlan {
 public:
  // Plans the text's writing; the state it ends in, or empty when there is no writing.
  std::optional<QuoteState> Make(const Text& text, const ArgumentRules& rules);
  // Appends the writing planned last, ending in the state that Make gave, to the line.
  void Write(const Text& text, QuoteState end, std::string& line);

 private:
  // Nothing, or a quote that toggles the run-time's quotes, at the boundary before unit i.
  void OfferBoundary(const Text& text, std::size_t i, const ArgumentRules& rules);
  // A run of plain characters and blanks, unit i.
  void OfferRun(const Text& text, std::size_t i);
  // A character of its own, unit i, after quotesBefore text quotes on the line.
  void OfferCharacter(const Text& text, std::size_t i, int quotesBefore, const ArgumentRules& rules);
  // Keeps the step into state `to` of the layer when it is the plainest there so far.
  void Offer(BackLayer& layer, QuoteState to, QuoteState from, Piece piece, int bytes, int unquoted);
  // The plainest state reached at the end.
  std::optional<QuoteState> End(bool mayEndQuoted) const;

  std::vector<BackLayer> layers_;
  std::vector<Piece> pieces_;  // the pieces of the plainest writing, found back from its end
  Scores scores_{};            // of the states reached in the layer before
  Scores next_{};              // of the states reached in the layer being offered
};

void ArgumentPlan::Offer(BackLayer& layer, QuoteState to, QuoteState from, Piece piece, int bytes, int unquoted) {
  const Score& start = scores_[from.Index()];
  const Score score{start.unquoted + unquoted, start.bytes + bytes};
  if (score.PlainerThan(next_[to.Index()])) {
    next_[to.Index()] = score;
    layer[to.Index()] = {static_cast<signed char>(from.Index()), piece};
  }
}

std::optional<QuoteState> ArgumentPlan::Make(const Text& text, const ArgumentRules& rules) {
  const std::size_t count = text.units.size();
  layers_.resize(2 * count + 1);
  scores_.fill(kUnreached);
  scores_[QuoteState{}.Index()] = {0, 0};
  int quotesBefore = rules.quotesBefore;
  for (std::size_t i = 0;; ++i) {
    OfferBoundary(text, i, rules);
    if (i == count) break;
    if (text.runs[i] != Run::none) {
      OfferRun(text, i);
    } else {
      OfferCharacter(text, i, quotesBefore, rules);
      if (Is(text.units[i], '"')) ++quotesBefore;
    }
  }
  return End(rules.mayEndQuoted);
}

// No quote where a reader would take it into a character; never two quotes in a row, which the run-time
// would read as a plain quote; never a quote after a byte 5E (a caret, or a trail byte that is one in
// another code page): Windows' cmd.exe reads ^" as a plain quote, Wine's as a quote. Nor inside a run of
// backslashes, so that those before a quote are the run's, doubled for it.
void ArgumentPlan::OfferBoundary(const Text& text, std::size_t i, const ArgumentRules& rules) {
  const std::size_t count = text.units.size();
  const bool afterCaret = i > 0 && text.units[i - 1].back() == '^';
  const bool insideBackslashes = i > 0 && i < count && Is(text.units[i - 1], '\\') && Is(text.units[i], '\\');
  const bool mayToggle = !text.nextByteTaken[i] && !insideBackslashes && !(rules.caretRule && afterCaret);
  const int toggleBytes = static_cast<int>(text.backslashesBefore[i]) + 1;
  next_.fill(kUnreached);
  BackLayer& layer = layers_[2 * i];
  for (int index = 0; index < QuoteState::kCount; ++index) {
    if (!scores_[index].Reached()) continue;
    const QuoteState state = QuoteState::At(index);
    Offer(layer, state, state, Piece::nothing, 0, 0);
    if (mayToggle) Offer(layer, state.Toggled(), state, Piece::toggle, toggleBytes, 0);
  }
  std::swap(scores_, next_);
}

// A run of plain characters changes no state, and a quote inside it is never plainer than one at either
// end (which it may have: it starts a unit of its own otherwise): it is written as it is. With blanks in
// it, it is inside the run-time's quotes throughout: a quote after its start would leave characters
// outside them, one before its end likewise.
void ArgumentPlan::OfferRun(const Text& text, std::size_t i) {
  const int length = static_cast<int>(text.units[i].size());
  const bool spaced = text.runs[i] == Run::spaced;
  next_.fill(kUnreached);
  BackLayer& layer = layers_[2 * i + 1];
  for (int index = 0; index < QuoteState::kCount; ++index) {
    if (!scores_[index].Reached()) continue;
    const QuoteState state = QuoteState::At(index);
    if (spaced && !state.runTimeQuoted) continue;
    const QuoteState to = spaced ? QuoteState{true, 0} : state;
    Offer(layer, to, state, Piece::character, length, state.runTimeQuoted ? 0 : length);
  }
  std::swap(scores_, next_);
}

void ArgumentPlan::OfferCharacter(const Text& text, std::size_t i, int quotesBefore, const ArgumentRules& rules) {
  const std::string_view character = text.units[i];
  const auto c = static_cast<unsigned char>(character[0]);
  const BackLayer& boundary = layers_[2 * i];
  next_.fill(kUnreached);
  BackLayer& layer = layers_[2 * i + 1];
  for (int index = 0; index < QuoteState::kCount; ++index) {
    if (!scores_[index].Reached()) continue;
    const QuoteState state = QuoteState::At(index);
    const int quotes = state.quotesSinceStop;
    const bool cmdQuoted = (quotesBefore + (state.runTimeQuoted ? 1 : 0)) % 2 == 1;
    // A boundary quote ends in an ASCII byte: then the character begins one in every reader.
    const bool toggledBefore = boundary[index].piece == Piece::toggle;
    const bool taken = text.nextByteTaken[i] && !toggledBefore;
    const auto offer = [&](QuoteState to, Piece piece, int bytes) {
      Offer(layer, to, state, piece, bytes, state.runTimeQuoted ? 0 : 1);
    };
    if (character.size() > 1 || !IsAscii(c)) {
      // A trail byte may be '|' or '^', a character of its own in another code page: it stands inside
      // quotes there, and a '|' there ends the stretch of quotes before a caret. (The line is checked
      // once more as each reader cuts it.)
      bool inert = true;
      int quotesThere = quotes;
      for (std::size_t at = 1; at < character.size(); ++at) {
        const auto trail = static_cast<unsigned char>(character[at]);
        if (!IsAscii(trail) || !IsCmdMetacharacter(trail)) continue;
        if (!cmdQuoted || (rules.caretRule && trail == '^' && quotesThere == 2)) inert = false;
        if (trail == '|') quotesThere = 0;
      }
      if (inert) offer(state.WithQuotesSinceStop(quotesThere), Piece::character, static_cast<int>(character.size()));
    } else if (c == ' ' || c == '\t') {
      if (state.runTimeQuoted) offer(QuoteState{true, c == ' ' ? 0 : quotes}, Piece::character, 1);
    } else if (c == '%') {
      // cmd.exe expands variables inside quotes too; %% is one percent sign.
      if (!taken) offer(state, Piece::percent, 2);
    } else if (c == '"') {
      // n backslashes before a plain quote become 2n + 1 for the run-time (none when a quote of the
      // boundary stands between, having doubled them).
      const int backslashes = toggledBefore ? 0 : static_cast<int>(text.backslashesBefore[i]);
      offer(state.AfterPlainQuote(), Piece::quote, backslashes + 2);
    } else if (IsCmdMetacharacter(c)) {
      if (!cmdQuoted || (rules.caretRule && c == '^' && quotes == 2)) continue;
      offer(c == '^' || c == '(' || c == ')' ? state : state.WithQuotesSinceStop(0), Piece::character, 1);
    } else {
      offer(state, Piece::character, 1);
    }
  }
  std::swap(scores_, next_);
}

std::optional<QuoteState> ArgumentPlan::End(bool mayEndQuoted) const {
  int end = -1;
  for (bool runTimeQuoted : {false, true}) {
    if (runTimeQuoted && (end >= 0 || !mayEndQuoted)) break;
    for (int quotes = 0; quotes < 3; ++quotes) {
      const int index = QuoteState{runTimeQuoted, quotes}.Index();
      if (scores_[index].Reached() && (end < 0 || scores_[index].PlainerThan(scores_[end]))) end = index;
    }
  }
  if (end < 0) return std::nullopt;
  return QuoteState::At(end);
}

void ArgumentPlan::Write(const Text& text, QuoteState end, std::string& line) {
  if (text.units.empty()) {
    line += "\"\"";
    return;
  }
  const std::size_t layers = 2 * text.units.size() + 1;
  pieces_.resize(layers);
  int state = end.Index();
  for (std::size_t layer = layers; layer-- > 0;) {
    const Back& back = layers_[layer][state];
    pieces_[layer] = back.piece;
    state = back.from;
  }
  for (std::size_t layer = 0; layer < layers; ++layer) {
    const std::size_t i = layer / 2;
    switch (pieces_[layer]) {
      case Piece::nothing: break;
      case Piece::toggle:
        line.append(text.backslashesBefore[i], '\\');
        line += '"';
        break;
      case Piece::character: line += text.units[i]; break;
      case Piece::percent: line += "%%"; break;
      case Piece::quote:
        line.append((pieces_[layer - 1] == Piece::toggle ? 0 : text.backslashesBefore[i]) + 1, '\\');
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
  const bool ascii =
      std::all_of(line.begin(), line.end(), [](char c) { return IsAscii(static_cast<unsigned char>(c)); });
  for (const CodePage& reader : kCuttings) {
    int quotes = 0;
    for (std::size_t at = 0; at < line.size();) {
      const auto byte = static_cast<unsigned char>(line[at]);
      const std::size_t length = IsAscii(byte) ? 1 : reader.CharacterLength(line, at);
      if (length == 1) {
        switch (byte) {
          case ' ':
          case '&':
          case '|':
          case '<':
          case '>': quotes = 0; break;
          case '"': ++quotes; break;
          case '^':
            if (quotes >= 2) return false;
            break;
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

namespace {

// What writing a line needs besides its texts, kept from one line to the next.
struct LineWriter {
  std::string converted[2];
  std::vector<unsigned char> taken;
  Text read[2];
  ArgumentPlan plan;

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
  ArgumentRules rules;
  for (int i = 0; i < 2; ++i) {
    rules.mayEndQuoted = i == 1;
    std::optional<QuoteState> end = QuoteState{};
    if (!read[i].units.empty()) end = plan.Make(read[i], rules);
    if (!end) {
      out.resize(lineStart);
      rules.caretRule = false;
      return plan.Make(read[i], rules) ? BatchRefusal::caretBesideQuotes : BatchRefusal::unsafeInSomeCodePage;
    }
    plan.Write(read[i], *end, out);
    out += i == 0 ? " " : "\r\n";
    rules.quotesBefore += read[i].quotes;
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
            writer.Write(*record.className.Ansi(), *record.title.Ansi(), encoding, batch.contents)) {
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
    case BatchRefusal::noAnsiForm: return std::string(kNoAnsiFormReason);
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
  const int reasons =
      static_cast<int>(std::count_if(batch.leftOut.begin(), batch.leftOut.end(), [](int n) { return n > 0; }));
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
