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

}  // namespace zarvik
