#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
// Both are kept in one block of memory, which copies share: the rows of one class share its name. An
// ASCII text's form is its own units, and is not kept a second time.
class WindowText {
 public:
  // No text, and no ANSI form.
  WindowText() = default;
  WindowText(std::u16string_view text, std::optional<std::string_view> ansi);
  WindowText(const WindowText& other) noexcept;
  WindowText(WindowText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  WindowText& operator=(WindowText other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~WindowText();

  std::u16string_view Text() const;
  std::optional<std::string> Ansi() const;
  bool HasAnsi() const;

  friend bool operator==(const WindowText& first, const WindowText& second) {
    return first.Text() == second.Text() && first.Ansi() == second.Ansi();
  }

 private:
  struct Block;
  Block* block_ = nullptr;
};

// How many UTF-16 units of a title or class name are read.
inline constexpr std::size_t kWindowTextLimit = 255;

// The text cut to at most kWindowTextLimit units, never between the two halves of a surrogate pair.
std::u16string_view BoundedText(std::u16string_view text);

// The bytes of the text in the ANSI code page when every character has its own exact place there: no
// default character, and the bytes read back as the same text. Empty otherwise: a character the page
// lacks, a look-alike that a converter put in, half a surrogate pair.
std::optional<std::string> ExactAnsiForm(std::u16string_view text, const AnsiCodePage& page);

// The text, bounded, with its exact ANSI form.
WindowText MakeWindowText(std::u16string_view text, const AnsiCodePage& page);

}  // namespace zarvik
