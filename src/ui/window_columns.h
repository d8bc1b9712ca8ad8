#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/top_level_windows.h"
#include "winlist/window_record.h"

namespace zarvik {

// A row of the window list: the window's record, which the list shows, then the window's Process and
// State, each read when first needed (the row drawn or read from outside, a sort by it) and kept for the
// listing.
class WindowRow {
 public:
  WindowRow(WindowRecord record, TopLevelWindows& windows);
  const std::u16string& Process() const;
  const std::u16string& State() const;
  // The State as read anew, once a Hide or a Show has reached the window.
  void SetState(std::u16string state) { Kept().state = std::move(state); }
  // The window of the record's handle text; empty for a text that is none.
  std::optional<WindowHandle> Window() const;

  const WindowRecord record;

 private:
  struct Details {
    std::optional<std::u16string> process;
    std::optional<std::u16string> state;
  };
  // Made on the first read: most rows of a long list are never drawn, and hold only the pointer.
  Details& Kept() const;
  TopLevelWindows& windows_;
  mutable std::unique_ptr<Details> details_;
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
