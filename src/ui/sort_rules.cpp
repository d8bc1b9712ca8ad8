#include "ui/sort_rules.h"

namespace zarvik {

std::uint8_t NextSortState(std::uint8_t state) { return state == 0 || state == 2 ? 1 : 2; }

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

int SortCompare(const TopLevelWindows& windows, int data, const SortStates& states, const std::string& first,
                const std::string& second) {
  return SortFactor(data, states) * windows.Collate(first, second);
}

}  // namespace zarvik
