#include "ui/sort_rules.h"

namespace zarvik {

std::uint8_t NextSortState(std::uint8_t state) { return state == 1 ? 2 : 1; }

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

int SortCompare(const TopLevelWindows& windows, int data, const SortStates& states, const std::string& first,
                const std::string& second) {
  return SortFactor(data, states) * windows.Collate(first, second);
}

}  // namespace zarvik
