#include "ui/sort_rules.h"

#include <algorithm>
#include <array>

namespace zarvik {

std::uint8_t NextSortState(std::uint8_t state) { return state == 0 || state == 2 ? 1 : 2; }

std::uint8_t& SortStateForColumn(SortStates& states, int columnIndex) {
  if (columnIndex <= 0) return states.titleOrder;
  if (columnIndex == 1) return states.classOrder;
  if (columnIndex == 2) return states.handleOrder;
  if (columnIndex == 3) return states.processOrder;
  return states.stateOrder;
}

int SortFactor(int data, const SortStates& states) {
  SortStates read = states;  // the column's state by the same rule as a click's, left as it is
  return SortStateForColumn(read, data + 1) == 1 ? 1 : -1;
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

int SortCompare(const TopLevelWindows& windows, int data, const SortStates& states, std::u16string_view first,
                std::u16string_view second) {
  return SortFactor(data, states) * windows.Collate(first, second);
}

int SortCompare(const TopLevelWindows& windows, int data, const SortStates& states, const WindowRecord& first,
                const WindowRecord& second) {
  if (data < 0) return SortCompare(windows, data, states, first.title.text, second.title.text);
  if (data == 0) return SortCompare(windows, data, states, first.className.text, second.className.text);
  return SortCompare(windows, data, states, WideHandleText(first.handleText).View(),
                     WideHandleText(second.handleText).View());
}

}  // namespace zarvik
