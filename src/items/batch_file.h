#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "items/code_page.h"
#include "winlist/window_record.h"

namespace zarvik {

// The code pages a batch file is written for, and the conversion from the one to the other.
struct BatchEncoding {
  CodePage ansi;     // the code page of the window texts
  CodePage console;  // the OEM code page, in which cmd.exe reads a batch file by default: the lines are in it
  // The text in the console's code page with every character at its exact place; empty when a character
  // has none. Asked only when the two code pages differ.
  std::function<std::optional<std::string>(std::string_view)> toConsole;
};

// Why a window has no batch line.
enum class BatchRefusal {
  controlCharacter,      // a byte below a blank other than tab, or DEL
  halfCharacter,         // a lead byte with no trail byte
  notInConsoleCodePage,  // a character without an exact place in the console's code page
  // No way of writing it runs Drusk alone under every console code page: a percent sign, which must be
  // doubled, right after a non-ASCII character that some double-byte code page reads with the next byte.
  unsafeInSomeCodePage,
  noAnsiForm,  // a text without an exact ANSI form: no line can name the window
  // A caret that every writing leaves right before a quote, or after two quotes with no blank or & | < >
  // between them: Wine's cmd.exe decides what a quote inside quotes does by looking ahead, and a caret
  // there changes its decision in ways not known, so no writing is known to be read alike by it and by
  // Windows' cmd.exe.
  caretBesideQuotes,
};
inline constexpr std::size_t kBatchRefusalKinds = 6;

struct BatchFile {
  std::string contents;                           // one line per written window, CR LF each
  std::array<int, kBatchRefusalKinds> leftOut{};  // the windows left out, by reason
  int LeftOutTotal() const;
};

// The line that makes cmd.exe, Windows' and Wine's alike, start Drusk once with the class name and the
// title, or why there is none.
std::variant<std::string, BatchRefusal> BatchLine(std::string_view className, std::string_view title,
                                                  const BatchEncoding& encoding);

BatchFile MakeBatchFile(const std::vector<WindowRecord>& records, const BatchEncoding& encoding);

// The error box's message when windows were left out of a batch file: how many, and why.
std::string BatchLeftOutMessage(const BatchFile& batch, const CodePage& console);

}  // namespace zarvik
