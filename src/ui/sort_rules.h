#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/top_level_windows.h"
#include "winlist/window_record.h"

namespace zarvik {

// A column's sort state: 0 not sorted since the last reset, 1 ascending, 2 descending.
struct SortStates {
  std::uint8_t titleOrder = 0;
  std::uint8_t classOrder = 0;
  std::uint8_t handleOrder = 0;
  std::uint8_t processOrder = 0;
  std::uint8_t stateOrder = 0;
};

// 0 or 2 -> 1, anything else -> 2.
std::uint8_t NextSortState(std::uint8_t state);

// The state a header click on column index advances: Title for 0 or less, Class for 1, Handle for 2,
// Process for 3, else State.
std::uint8_t& SortStateForColumn(SortStates& states, int columnIndex);

// The comparison's factor for the user value data (column index - 1): +1 ascending, -1 otherwise.
int SortFactor(int data, const SortStates& states);

// The header sort's order of two rows by their texts in the sorted column (data is its index - 1): the
// locale's collation, ascending or descending as the column's state says.
int SortCompare(const TopLevelWindows& windows, int data, const SortStates& states, std::u16string_view first,
                std::u16string_view second);
// The same for a column of the records (data -1, 0 or 1), by their texts as the list shows them.
int SortCompare(const TopLevelWindows& windows, int data, const SortStates& states, const WindowRecord& first,
                const WindowRecord& second);

}  // namespace zarvik
