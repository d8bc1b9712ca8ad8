#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/top_level_windows.h"
#include "ui/window_columns.h"

namespace zarvik {

// Each column's sort state at the column's index in its table: 0 not sorted since the last reset,
// 1 ascending, 2 descending.
using SortStates = std::vector<std::uint8_t>;

// 0 or 2 -> 1, anything else -> 2.
std::uint8_t NextSortState(std::uint8_t state);

// The state a header click on the column at index advances; an index before the first column or past
// the last reads the nearest one's (no header click gives one).
std::uint8_t& SortStateForColumn(SortStates& states, int column);

// The comparison's factor for the column at index: +1 ascending, -1 otherwise.
int SortFactor(int column, const SortStates& states);

// The header sort's order of two rows by the column at index of the columns: the column's comparison,
// ascending or descending as the column's state says.
int SortCompare(std::span<const WindowColumn> columns, const TopLevelWindows& windows, int column,
                const SortStates& states, const WindowRow& first, const WindowRow& second);

}  // namespace zarvik
