#include "ui/window_columns.h"

#include <algorithm>
#include <array>
#include <utility>

#include "winlist/listing.h"
#include "winlist/window_state.h"

namespace zarvik {

const std::u16string& ListingReads::ProcessTextOf(std::uint32_t process) {
  if (process == 0) return none_;
  auto known = processTexts_.find(process);
  if (known == processTexts_.end())
    known = processTexts_.emplace(process, ProcessText(windows_.ProcessOf(process))).first;
  return known->second;
}

WindowRow::WindowRow(WindowRecord record, ListingReads& listing) : record(std::move(record)), listing_(listing) {}

// Neither reads another program's window once its handle may name that window (listing.h).
const std::u16string& WindowRow::Process() const {
  if (!processListed_) processListed_ = IsListedProcess(listing_.Windows(), record);
  return listing_.ProcessTextOf(*processListed_ ? record.identity.process : 0);
}

const std::u16string& WindowRow::State() const {
  if (!state_) state_ = std::make_unique<std::u16string>(ListedStateText(listing_.Windows(), record));
  return *state_;
}

void WindowRow::SetState(std::u16string state) { state_ = std::make_unique<std::u16string>(std::move(state)); }

namespace {

// The handle text's eight ASCII digits as UTF-16, without a string on the heap for each comparison.
struct WideHandleText {
  explicit WideHandleText(WindowHandle handle) {
    const std::string text = HandleText(handle);
    std::copy_n(text.begin(), units.size(), units.begin());
  }
  std::u16string_view View() const { return {units.data(), units.size()}; }
  std::array<char16_t, 8> units{};
};

// The comparisons take the texts where the row keeps them: a sort compares each row many times.
constexpr WindowColumn kWindowColumns[] = {
    {"Title", 220, [](const WindowRow& row) { return std::u16string(row.record.title.Text()); },
     [](const TopLevelWindows& windows, const WindowRow& first, const WindowRow& second) {
       return windows.Collate(first.record.title.Text(), second.record.title.Text());
     }},
    {"Class", 150, [](const WindowRow& row) { return std::u16string(row.record.className.Text()); },
     [](const TopLevelWindows& windows, const WindowRow& first, const WindowRow& second) {
       return windows.Collate(first.record.className.Text(), second.record.className.Text());
     }},
    {"Handle", 90, [](const WindowRow& row) { return std::u16string(WideHandleText(row.record.handle).View()); },
     [](const TopLevelWindows& windows, const WindowRow& first, const WindowRow& second) {
       return windows.Collate(WideHandleText(first.record.handle).View(), WideHandleText(second.record.handle).View());
     }},
    // Process and State are read at a row's first comparison, so that a sort by them reads every row once.
    {"Process", 150, [](const WindowRow& row) { return row.Process(); },
     [](const TopLevelWindows& windows, const WindowRow& first, const WindowRow& second) {
       return windows.Collate(first.Process(), second.Process());
     }},
    {"State", 160, [](const WindowRow& row) { return row.State(); },
     [](const TopLevelWindows& windows, const WindowRow& first, const WindowRow& second) {
       return windows.Collate(first.State(), second.State());
     }},
};

}  // namespace

std::span<const WindowColumn> WindowColumns() { return kWindowColumns; }

std::u16string ColumnText(std::span<const WindowColumn> columns, const WindowRow& row, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return {};
  return columns[static_cast<std::size_t>(column)].text(row);
}

}  // namespace zarvik
