#include "platform/window_text.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace zarvik {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string_view BoundedText(std::u16string_view text) {
  if (text.size() <= kWindowTextLimit) return text;
  std::size_t length = kWindowTextLimit;
  if (IsHighSurrogate(text[length - 1]) && IsLowSurrogate(text[length])) --length;
  return text.substr(0, length);
}

// An empty text passes the ASCII test and gives an empty string, not nullopt.
std::optional<std::string> ExactAnsiForm(std::u16string_view text, const AnsiCodePage& page) {
  // Every ANSI code page of Windows, UTF-8 included, has ASCII as its first half.
  if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; }))
    return std::string(text.begin(), text.end());
  std::optional<AnsiCodePage::Converted> converted = page.FromText(text);
  if (!converted || converted->usedDefault || page.ToText(converted->bytes) != text) return std::nullopt;
  return std::move(converted->bytes);
}

// The header, then the text's units, then the ANSI form's bytes where they are kept.
struct WindowText::Block {
  std::atomic<std::uint32_t> references;
  std::uint32_t units;
  std::int32_t ansiBytes;  // kNoAnsiForm, kOwnUnits, or the count of the form's bytes after the units
  static constexpr std::int32_t kNoAnsiForm = -1;
  static constexpr std::int32_t kOwnUnits = -2;

  char16_t* UnitsAt() { return reinterpret_cast<char16_t*>(this + 1); }
  char* BytesAt() { return reinterpret_cast<char*>(UnitsAt() + units); }
};

WindowText::WindowText(std::u16string_view text, std::optional<std::string_view> ansi) {
  const bool ownUnits = ansi && ansi->size() == text.size() &&
                        std::equal(text.begin(), text.end(), ansi->begin(), [](char16_t unit, char byte) {
                          return unit < 0x80 && unit == static_cast<unsigned char>(byte);
                        });
  const std::size_t bytes = ansi && !ownUnits ? ansi->size() : 0;
  void* memory = ::operator new(sizeof(Block) + text.size() * sizeof(char16_t) + bytes);
  block_ = new (memory) Block{{1},
                              static_cast<std::uint32_t>(text.size()),
                              !ansi      ? Block::kNoAnsiForm
                              : ownUnits ? Block::kOwnUnits
                                         : static_cast<std::int32_t>(bytes)};
  std::copy(text.begin(), text.end(), block_->UnitsAt());
  if (bytes > 0) std::copy(ansi->begin(), ansi->end(), block_->BytesAt());
}

WindowText::WindowText(const WindowText& other) noexcept : block_(other.block_) {
  if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
}

WindowText::~WindowText() {
  if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block_->~Block();
    ::operator delete(block_);
  }
}

std::u16string_view WindowText::Text() const {
  return block_ ? std::u16string_view(block_->UnitsAt(), block_->units) : std::u16string_view();
}

std::optional<std::string> WindowText::Ansi() const {
  if (!HasAnsi()) return std::nullopt;
  if (block_->ansiBytes == Block::kOwnUnits) return std::string(block_->UnitsAt(), block_->UnitsAt() + block_->units);
  return std::string(block_->BytesAt(), static_cast<std::size_t>(block_->ansiBytes));
}

bool WindowText::HasAnsi() const { return block_ && block_->ansiBytes != Block::kNoAnsiForm; }

WindowText MakeWindowText(std::u16string_view text, const AnsiCodePage& page) {
  const std::u16string_view bounded = BoundedText(text);
  const std::optional<std::string> form = ExactAnsiForm(bounded, page);
  return WindowText(bounded, form ? std::optional<std::string_view>(*form) : std::nullopt);
}

}  // namespace zarvik
