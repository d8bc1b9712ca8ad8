#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zarvik {

// The system's ANSI code page as the window system converts into it and back.
class AnsiCodePage {
 public:
  struct Converted {
    std::string bytes;
    bool usedDefault = false;  // a character the page lacks became the default character
  };
  virtual ~AnsiCodePage() = default;
  // The text's bytes without best-fit look-alikes; empty when the conversion fails.
  virtual std::optional<Converted> FromText(std::u16string_view text) const = 0;
  // The bytes read as the page reads them.
  virtual std::u16string ToText(std::string_view bytes) const = 0;
};

// A window's title or class name: the text as the window system holds it (UTF-16), and its exact ANSI
// form, the bytes that name it in item files and batch lines; none when the code page cannot hold it.
struct WindowText {
  std::u16string text;
  std::optional<std::string> ansi;

  friend bool operator==(const WindowText&, const WindowText&) = default;
};

// How many UTF-16 units of a title or class name are read.
inline constexpr std::size_t windowTextLimit = 255;

// The text cut to at most windowTextLimit units, never between the two halves of a surrogate pair.
std::u16string_view BoundedText(std::u16string_view text);

// The bytes of the text in the ANSI code page when every character has its own exact place there: no
// default character, and the bytes read back as the same text. Empty otherwise: a character the page
// lacks, a look-alike that a converter put in, half a surrogate pair.
std::optional<std::string> ExactAnsiForm(std::u16string_view text, const AnsiCodePage& page);

// The text, bounded, with its exact ANSI form.
WindowText MakeWindowText(std::u16string_view text, const AnsiCodePage& page);

}  // namespace zarvik
