/*
 * Cuts a UTF-16 text to the limit first and converts only the cut text, so the stored text and its
 * ANSI form describe the same characters.
 */
#include "platform/window_text.h"

#include <algorithm>

namespace zarvik {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string_view BoundedText(std::u16string_view text) {
  if (text.size() <= windowTextLimit) return text;
  std::size_t length = windowTextLimit;
  // With the limit of 255, a pair at indexes 254 and 255 gives length 254; index 255 exists
  // because longer texts alone get here.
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

WindowText MakeWindowText(std::u16string_view text, const AnsiCodePage& page) {
  const std::u16string_view bounded = BoundedText(text);
  return {std::u16string(bounded), ExactAnsiForm(bounded, page)};
}

}  // namespace zarvik
