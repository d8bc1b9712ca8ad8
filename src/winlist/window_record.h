#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik {

// One row of the window list: a snapshot of a top-level window as the listing read it.
// Title and class name are bytes in the ANSI code page, exactly as the window functions gave them.
struct WindowRecord {
  std::string title;
  std::string className;
  std::string handleText;

  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

// The window list shows a record as a row: the title as the row's caption, then the class name and the
// handle text as its two sub-items.
std::vector<std::string> SubItemsOf(const WindowRecord& record);
// A row read back; a sub-item the row lacks reads as empty.
WindowRecord RecordOfRow(const std::string& caption, const std::vector<std::string>& subItems);
// The row's text in a column (0 title, 1 class name, 2 handle text); empty where the row has none.
const std::string& RowText(const std::string& caption, const std::vector<std::string>& subItems, int column);

// The 32-bit handle as exactly eight upper-case hexadecimal digits, zero-filled: 1A0 -> "000001A0".
std::string HandleText(std::uint32_t handle);

// Reads a handle text back as a hexadecimal number (either letter case, all 32 bits significant).
// Empty for a text that is not one to eight hexadecimal digits.
std::optional<std::uint32_t> ParseHandleText(std::string_view text);

}  // namespace zarvik
