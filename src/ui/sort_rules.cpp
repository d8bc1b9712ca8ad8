#include "ui/sort_rules.h"

#include <algorithm>

namespace zarvik {

std::uint8_t NextSortState(std::uint8_t state) { return state == 0 || state == 2 ? 1 : 2; }

namespace {

// The index of a table of count entries nearest to column.
std::size_t Nearest(std::size_t count, int column) {
  const int last = std::max(static_cast<int>(count) - 1, 0);
  return static_cast<std::size_t>(std::clamp(column, 0, last));
}

}  // namespace

std::uint8_t& SortStateForColumn(SortStates& states, int column) { return states.at(Nearest(states.size(), column)); }

int SortFactor(int column, const SortStates& states) {
  return !states.empty() && states[Nearest(states.size(), column)] == 1 ? 1 : -1;
}

int SortCompare(std::span<const WindowColumn> columns, const TopLevelWindows& windows, int column,
                const SortStates& states, const WindowRow& first, const WindowRow& second) {
  return SortFactor(column, states) * columns[Nearest(columns.size(), column)].compare(windows, first, second);
}

}  // namespace zarvik
