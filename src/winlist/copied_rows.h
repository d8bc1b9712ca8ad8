#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zarvik {

// Rows as the clipboard takes them for a message or a spreadsheet: a first line of the captions, then one
// line a row, its texts separated by tabs, CR LF after each line. A text that a spreadsheet would not read
// as one cell (holding a tab or a line break, or starting with a double quote) is written in double quotes
// with its quotes doubled.
std::u16string CopiedRowsText(const std::vector<std::u16string>& captions,
                              const std::vector<std::vector<std::u16string>>& rows);

}  // namespace zarvik
