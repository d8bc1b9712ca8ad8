#include "winlist/row_filter.h"

namespace zarvik {

RowFilter::RowFilter(std::u16string_view text, const CaseTable& upper) : upper_(&upper) {
  wanted_.reserve(text.size());
  for (char16_t unit : text) wanted_.push_back(upper[unit]);
}

bool RowFilter::Finds(std::u16string_view text) const {
  if (wanted_.empty()) return true;
  if (text.size() < wanted_.size()) return false;
  const CaseTable& upper = *upper_;
  // Titles are short (255 units at most) and so is what is typed: a plain scan beats building an
  // upper-cased copy of every text on every keystroke.
  for (std::size_t start = 0; start + wanted_.size() <= text.size(); ++start) {
    std::size_t matched = 0;
    while (matched < wanted_.size() && upper[text[start + matched]] == wanted_[matched]) ++matched;
    if (matched == wanted_.size()) return true;
  }
  return false;
}

}  // namespace zarvik
