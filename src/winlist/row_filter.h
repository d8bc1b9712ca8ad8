#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zarvik {

// The upper case of each of the 65,536 UTF-16 units, the unit itself where it has none: the system's
// comparison that ignores case maps a text this way, one unit at a time, so that no look-alike (the
// full-width `Ａ` for `A`) and no character of another script is ever taken for a letter.
using CaseTable = std::vector<char16_t>;

// What the user typed into the filter field, and which texts hold it.
class RowFilter {
 public:
  // An empty filter: every row stays in view.
  RowFilter() = default;
  RowFilter(std::u16string_view text, const CaseTable& upper);

  bool Empty() const { return wanted_.empty(); }
  // The text holds the filter's text anywhere, in any letter case; an empty filter is in every text.
  bool Finds(std::u16string_view text) const;

 private:
  std::u16string wanted_;  // upper-cased
  const CaseTable* upper_ = nullptr;
};

}  // namespace zarvik
