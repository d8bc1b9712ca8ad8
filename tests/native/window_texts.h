#pragma once
// Window texts for tests that look only at their ANSI bytes (item files, batch lines).
#include <string>
#include <string_view>

#include "winlist/window_record.h"

namespace zarvik {

// A text with these ANSI bytes as its exact form, each byte standing for the character of its number.
inline WindowText AnsiText(std::string_view bytes) {
  std::u16string text;
  for (unsigned char byte : bytes) text += static_cast<char16_t>(byte);
  return {std::move(text), std::string(bytes)};
}

inline WindowRecord AnsiRecord(std::string_view title, std::string_view className, WindowHandle handle) {
  return {AnsiText(title), AnsiText(className), handle};
}

}  // namespace zarvik
