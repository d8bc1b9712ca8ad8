#include "winlist/window_record.h"

namespace zarvik {

std::string LeftOutCount(int count, std::string_view file) {
  return std::to_string(count) + (count == 1 ? " window was" : " windows were") + " left out of the " +
         std::string(file);
}

std::string HandleText(std::uint32_t handle) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, handle >>= 4) text[i] = kDigits[handle & 0xF];
  return text;
}

std::optional<std::uint32_t> ParseHandleText(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace zarvik
