#include "items/batch_file.h"

#include <algorithm>
#include <numeric>

namespace zarvik {

namespace {

// A control byte would be echoed raw to the console, and some end the line: cmd.exe ends it at LF and
// at Ctrl-Z and drops every CR, and a NUL ends the text that the window functions gave.
bool IsControlByte(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

bool IsAscii(unsigned char byte) { return byte < 0x80; }

// Outside a quoted region cmd.exe acts on these: Windows' on all of them, Wine's on & | < > (and on
// parentheses in blocks). The writer puts every one of them inside quotes and never writes a caret.
bool IsCmdMetacharacter(unsigned char c) {
  switch (c) {
    case '&': case '|': case '<': case '>': case '(': case ')': case '^': return true;
    default: return false;
  }
}

// The text cut into characters the way the writer's code page reads it; empty when a double-byte lead
// byte has no trail byte: at the end, or before a byte below 0x40, which no double-byte code page of
// Windows has as a trail byte.
bool Characters(std::string_view text, const CodePage& page, std::vector<std::string_view>& characters) {
  characters.clear();
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (IsAscii(byte)) {
      characters.push_back(text.substr(at, 1));
      ++at;
      continue;
    }
    std::size_t length = page.CharacterLength(text, at);
    if (page.IsLeadByte(byte) && (length == 1 || static_cast<unsigned char>(text[at + 1]) < 0x40)) return false;
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return true;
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

// A text as the writer sees it: its characters, and at each boundary between them (the end included)
// whether some reader takes the next byte into the character before it, and the backslashes right before.
struct Text {
  std::vector<std::string_view> characters;
  std::vector<bool> nextByteTaken;
  std::vector<std::size_t> backslashesBefore;
  int quotes = 0;  // the quote characters in the text
};

void ReadText(std::string_view bytes, const std::vector<CodePage>& readers, Text& text) {
  text.nextByteTaken.clear();
  text.backslashesBefore.clear();
  text.quotes = 0;
  std::size_t at = 0, backslashes = 0;
  for (std::size_t i = 0;; ++i) {
    text.nextByteTaken.push_back(SomeReaderTakesTheNextByte(bytes, at, readers));
    text.backslashesBefore.push_back(backslashes);
    if (i == text.characters.size()) break;
    const std::string_view character = text.characters[i];
    backslashes = character == "\\" ? backslashes + 1 : 0;
    if (character == "\"") ++text.quotes;
    at += character.size();
  }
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

// How a layer was reached: the writing's score so far, the state before, and what was written.
enum class Piece : unsigned char { nothing, toggle, character, percent, quote };
struct Step {
  int unquoted = 0;       // characters written outside the run-time's quotes: the fewer, the plainer
  std::size_t bytes = 0;  // bytes written: the fewer, the plainer
  signed char from = -1;  // the state before; -1 when the state is not reached
  Piece piece = Piece::nothing;
  bool Reached() const { return from >= 0; }
};
using Layer = std::array<Step, stateCount>;

void Offer(Layer& layer, int state, const Step& from, int fromState, Piece piece, std::size_t bytes, bool unquoted) {
  Step step{from.unquoted + (unquoted ? 1 : 0), from.bytes + bytes, static_cast<signed char>(fromState), piece};
  Step& slot = layer[state];
  if (!slot.Reached() || step.unquoted < slot.unquoted ||
      (step.unquoted == slot.unquoted && step.bytes < slot.bytes)) {
    slot = step;
  }
}

// Layers 2i are the boundaries before character i (and 2n the end), layers 2i + 1 the characters.
struct Plan {
  std::vector<Layer> layers;
};

// The plainest writing of the text from outside the run-time's quotes back to outside them: as much of
// the text as can be between quotes, then the fewest bytes. `quoteParity` is the number of text quotes
// before the argument on the line, which with the run-time's state decides cmd.exe's. False when there
// is no writing.
bool PlanArgument(const Text& text, int quoteParity, bool caretRule, bool mayEndQuoted, Plan& plan, int& endState) {
  const std::size_t count = text.characters.size();
  plan.layers.assign(2 * count + 1, Layer{});
  Layer start{};
  start[StateIndex(false, 0)].from = 0;
  int quotesBefore = quoteParity;
  for (std::size_t i = 0;; ++i) {
    // The boundary: nothing, or a quote that toggles the run-time's quotes (backslashes before it doubled).
    // No quote where a reader would take it into a character; never two quotes in a row, which the
    // run-time would read as a plain quote; never a quote after a byte 5E (a caret, or a trail byte that
    // is one in another code page): Windows' cmd.exe reads ^" as a plain quote, Wine's as a quote.
    const Layer& before = i == 0 ? start : plan.layers[2 * i - 1];
    Layer& boundary = plan.layers[2 * i];
    const bool afterCaret = i > 0 && text.characters[i - 1].back() == '^';
    // Nor inside a run of backslashes, so that those before a quote are the run's, doubled for it.
    const bool insideBackslashes = i > 0 && i < count && text.characters[i - 1] == "\\" && text.characters[i] == "\\";
    for (int state = 0; state < stateCount; ++state) {
      const Step& from = before[state];
      if (!from.Reached()) continue;
      Offer(boundary, state, from, state, Piece::nothing, 0, false);
      if (text.nextByteTaken[i] || insideBackslashes || (caretRule && afterCaret)) continue;
      const int toggled = StateIndex(!RunTimeQuoted(state), AfterQuoteByte(QuotesSinceStop(state)));
      Offer(boundary, toggled, from, state, Piece::toggle, text.backslashesBefore[i] + 1, false);
    }
    if (i == count) break;
    const std::string_view character = text.characters[i];
    const auto c = static_cast<unsigned char>(character[0]);
    Layer& written = plan.layers[2 * i + 1];
    for (int state = 0; state < stateCount; ++state) {
      const Step& from = boundary[state];
      if (!from.Reached()) continue;
      const bool runTimeQuoted = RunTimeQuoted(state);
      const int quotes = QuotesSinceStop(state);
      const bool cmdQuoted = (quotesBefore + (runTimeQuoted ? 1 : 0)) % 2 == 1;
      // A boundary quote ends in an ASCII byte: then the character begins one in every reader.
      const bool taken = text.nextByteTaken[i] && from.piece != Piece::toggle;
      const auto offer = [&](int to, Piece piece, std::size_t bytes) {
        Offer(written, to, from, state, piece, bytes, !runTimeQuoted);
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
          if (!cmdQuoted || (caretRule && trail == '^' && quotesThere == 2)) inert = false;
          if (trail == '|') quotesThere = 0;
        }
        if (inert) offer(StateIndex(runTimeQuoted, quotesThere), Piece::character, character.size());
      } else if (c == ' ' || c == '\t') {
        if (runTimeQuoted) offer(StateIndex(true, c == ' ' ? 0 : quotes), Piece::character, 1);
      } else if (c == '%') {
        // cmd.exe expands variables inside quotes too; %% is one percent sign.
        if (!taken) offer(state, Piece::percent, 2);
      } else if (c == '"') {
        // n backslashes before a plain quote become 2n + 1 for the run-time.
        offer(StateIndex(runTimeQuoted, AfterQuoteByte(quotes)), Piece::quote, text.backslashesBefore[i] + 2);
      } else if (IsCmdMetacharacter(c)) {
        if (!cmdQuoted || (caretRule && c == '^' && quotes == 2)) continue;
        offer(c == '^' || c == '(' || c == ')' ? state : StateIndex(runTimeQuoted, 0), Piece::character, 1);
      } else {
        offer(state, Piece::character, 1);
      }
    }
    if (c == '"' && character.size() == 1) ++quotesBefore;
  }
  // The last argument may end inside the run-time's quotes, where its end is the line's, when it cannot
  // end outside them (a caret last, which no quote may follow).
  const Layer& end = plan.layers[2 * count];
  endState = -1;
  for (bool runTimeQuoted : {false, true}) {
    if (runTimeQuoted && (endState >= 0 || !mayEndQuoted)) break;
    for (int quotes = 0; quotes < 3; ++quotes) {
      const int state = StateIndex(runTimeQuoted, quotes);
      const Step& step = end[state];
      if (!step.Reached()) continue;
      if (endState < 0 || step.unquoted < end[endState].unquoted ||
          (step.unquoted == end[endState].unquoted && step.bytes < end[endState].bytes)) {
        endState = state;
      }
    }
  }
  return endState >= 0;
}

// The planned writing, appended to the line.
void WriteArgument(const Text& text, const Plan& plan, int endState, std::string& line) {
  if (text.characters.empty()) {
    line += "\"\"";
    return;
  }
  std::vector<Piece> pieces(plan.layers.size());
  int state = endState;
  for (std::size_t layer = plan.layers.size(); layer-- > 0;) {
    const Step& step = plan.layers[layer][state];
    pieces[layer] = step.piece;
    state = step.from;
  }
  for (std::size_t layer = 0; layer < plan.layers.size(); ++layer) {
    const std::size_t i = layer / 2;
    switch (pieces[layer]) {
      case Piece::nothing: break;
      case Piece::toggle:
        line.append(text.backslashesBefore[i], '\\');
        line += '"';
        break;
      case Piece::character: line += text.characters[i]; break;
      case Piece::percent: line += "%%"; break;
      case Piece::quote:
        line.append(text.backslashesBefore[i] + 1, '\\');
        line += '"';
        break;
    }
  }
}

// Whether every caret on the line, as each reader cuts it into characters, stands after at most one quote
// byte since the last blank or & | < >. A reader in another code page may see a caret in a trail byte, or
// take a blank into a character and so join two stretches of the line.
bool CaretsFollowAtMostOneQuote(std::string_view line, const std::vector<CodePage>& readers) {
  if (line.find('^') == std::string_view::npos) return true;
  for (const CodePage& reader : readers) {
    int quotes = 0;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t length = reader.CharacterLength(line, at);
      if (length == 1) {
        switch (line[at]) {
          case ' ': case '&': case '|': case '<': case '>': quotes = 0; break;
          case '"': ++quotes; break;
          case '^': if (quotes >= 2) return false; break;
          default: break;
        }
      }
      at += length;
    }
  }
  return true;
}

std::vector<CodePage> Readers(const BatchEncoding& encoding) {
  std::vector<CodePage> readers = {encoding.ansi, encoding.console};
  for (unsigned id : consoleCodePages) readers.emplace_back(id);
  return readers;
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
std::variant<std::string, BatchRefusal> BatchLine(std::string_view className, std::string_view title,
                                                  const BatchEncoding& encoding) {
  for (std::string_view text : {className, title}) {
    for (unsigned char byte : text) {
      if (IsControlByte(byte)) return BatchRefusal::controlCharacter;
    }
  }
  std::string converted[2];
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
  const std::vector<CodePage> readers = Readers(encoding);
  Text read[2];
  for (int i = 0; i < 2; ++i) {
    if (!Characters(texts[i], encoding.console, read[i].characters)) return BatchRefusal::halfCharacter;
    ReadText(texts[i], readers, read[i]);
  }

  std::string line = "Drusk ";
  line.reserve(16 + 2 * (texts[0].size() + texts[1].size()));
  Plan plan;
  int quoteParity = 0;
  for (int i = 0; i < 2; ++i) {
    int endState = 0;
    const bool last = i == 1;
    if (!read[i].characters.empty() && !PlanArgument(read[i], quoteParity, true, last, plan, endState)) {
      return PlanArgument(read[i], quoteParity, false, last, plan, endState) ? BatchRefusal::caretBesideQuotes
                                                                            : BatchRefusal::unsafeInSomeCodePage;
    }
    WriteArgument(read[i], plan, endState, line);
    line += i == 0 ? " " : "\r\n";
    quoteParity += read[i].quotes;
  }
  if (!CaretsFollowAtMostOneQuote(line, readers)) return BatchRefusal::caretBesideQuotes;
  return line;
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
