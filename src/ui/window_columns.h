#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/top_level_windows.h"
#include "winlist/window_record.h"

namespace zarvik {

// What the rows of one listing share: the window system they are read from, and the Process text of
// each process, made for the first row of the process that shows it and kept for the others (a long
// list holds many rows of one program). The rows of a new listing take it cleared.
class ListingReads {
 public:
  explicit ListingReads(TopLevelWindows& windows) : windows_(windows) {}
  TopLevelWindows& Windows() const { return windows_; }
  // The ProcessText of the process's program (window_state.h), read once; empty for the id 0. The text
  // stays where it is until Clear.
  const std::u16string& ProcessTextOf(std::uint32_t process);
  void Clear() { processTexts_.clear(); }

 private:
  TopLevelWindows& windows_;
  std::map<std::uint32_t, std::u16string> processTexts_;
  const std::u16string none_;
};

// A row of the window list: the window's record, which the list shows, then the window's Process and
// State, each read when first needed (the row drawn or read from outside, a sort by it) and kept for the
// listing.
class WindowRow {
 public:
  WindowRow(WindowRecord record, ListingReads& listing);
  // Its process's text, kept by the listing for all its rows; the row keeps only whether the record's
  // process is the one listed (IsListedProcess), once read.
  const std::u16string& Process() const;
  const std::u16string& State() const;
  // The State as read anew, once a Hide or a Show has reached the window.
  void SetState(std::u16string state);

  const WindowRecord record;

 private:
  ListingReads& listing_;
  mutable std::optional<bool> processListed_;
  // Made on the first read: most rows of a long list are never drawn, and hold only the pointer.
  mutable std::unique_ptr<std::u16string> state_;
};

// One column of the window list: everything the header, the rows and the header sort know of it. A
// column is one row of its table; its sort state is kept at its index there (sort_rules.h).
struct WindowColumn {
  const char* caption;
  int width;  // pixels at 96 DPI
  // What the list shows of the row in this column.
  std::u16string (*text)(const WindowRow& row);
  // The rows' ascending order in this column: negative when first comes first, as the platform's
  // collation orders the texts shown.
  int (*compare)(const TopLevelWindows& windows, const WindowRow& first, const WindowRow& second);
};

// The window list's columns, from left to right: Title, Class, Handle, Process, State.
std::span<const WindowColumn> WindowColumns();

// The row's text in the column at index of the columns; empty for an index that names none.
std::u16string ColumnText(std::span<const WindowColumn> columns, const WindowRow& row, int column);

}  // namespace zarvik
