#include "ui/sort_rules.h"

#include <algorithm>
#include <array>

namespace zarvik {

std::uint8_t NextSortState(std::uint8_t state) { return state == 1 ? 2 : 1; }

std::uint8_t& SortStateForColumn(SortStates& states, int columnIndex) {
  if (columnIndex <= 0) return states.titleOrder;
  if (columnIndex == 1) return states.classOrder;
  return states.handleOrder;
}

int SortFactor(int data, const SortStates& states) {
  const bool ascending = (data < 0 && states.titleOrder == 1) || (data == 0 && states.classOrder == 1) ||
                         (data == 1 && states.handleOrder == 1);
  return ascending ? 1 : -1;
}

namespace {

// A handle text's eight ASCII digits as UTF-16, without a string of its own for each comparison.
struct WideHandleText {
  explicit WideHandleText(const std::string& text) : length(std::min(text.size(), units.size())) {
    std::copy_n(text.begin(), length, units.begin());
  }
  std::u16string_view View() const { return {units.data(), length}; }
  std::array<char16_t, 8> units{};
  std::size_t length;
};

}  // namespace

int SortCompare(const TopLevelWindows& windows, int data, const SortStates& states, const WindowRecord& first,
                const WindowRecord& second) {
  int order;
  if (data < 0) {
    order = windows.Collate(first.title.text, second.title.text);
  } else if (data == 0) {
    order = windows.Collate(first.className.text, second.className.text);
  } else {
    order = windows.Collate(WideHandleText(first.handleText).View(), WideHandleText(second.handleText).View());
  }
  return SortFactor(data, states) * order;
}

}  // namespace zarvik
