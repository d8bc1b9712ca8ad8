#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarvik {

// One row of the window list: a snapshot of a top-level window as the listing read it.
// Title and class name are bytes in the ANSI code page, exactly as the window functions gave them.
struct WindowRecord {
  std::string title;
  std::string className;
  std::string handleText;
};

// The 32-bit handle as exactly eight upper-case hexadecimal digits, zero-filled: 1A0 -> "000001A0".
std::string HandleText(std::uint32_t handle);

// Reads a handle text back as a hexadecimal number (either letter case, all 32 bits significant).
// Empty for a text that is not one to eight hexadecimal digits.
std::optional<std::uint32_t> ParseHandleText(std::string_view text);

}  // namespace zarvik
