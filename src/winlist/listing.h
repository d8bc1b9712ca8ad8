#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/top_level_windows.h"
#include "winlist/window_record.h"
#include "winlist/window_state.h"

namespace zarvik {

// What a listing knows besides the window itself.
struct ListingContext {
  std::u16string_view applicationTitle;
  int argumentCount = 0;  // command-line arguments after the program's name
  int restrictFlag = 0;   // 0: every admitted window; 1: only windows named in the item list
};

// Asked with the exact ANSI forms of a window's class name and title.
using ItemListQuery = std::function<bool(std::string_view className, std::string_view title)>;

// The listing rule for one window, its tests in order on the texts as the window system holds them: the
// application's own title, an empty title, the class "IME", then, in a restricted listing, the item list.
// The item list is asked only when reached, and only about a window whose two texts both have exact ANSI
// forms: no line can name any other, since a line of bytes would otherwise name every window whose texts
// a converter turns into those bytes.
bool ListingAdmits(const ListingContext& context, const WindowText& title, const WindowText& className,
                   const ItemListQuery& itemListContains);

// The listing rule's tests of the title alone: neither the application's own title nor an empty one.
bool TitleAdmits(const ListingContext& context, const WindowText& title);

// Lists the top-level windows: reads each window's title and, where the title admits it, its class
// name, and hands the record of each window the rule admits to add, in the enumeration's order. Each
// distinct class name is read once, by its class atom, for this listing only.
void ListTopLevelWindows(TopLevelWindows& windows, const ListingContext& context, const ItemListQuery& itemListContains,
                         const std::function<void(WindowRecord)>& add);

// The record's window is still there: its handle names a window of the process, thread and class it was
// listed with. Once the window has ended, the handle can name another program's new window.
bool IsListedWindow(TopLevelWindows& windows, const WindowRecord& record);

// The facts of the window while it is the one of the identity it was listed with (one read of who it is
// now); none once it has gone.
WindowFacts ListedWindowFacts(TopLevelWindows& windows, WindowHandle window, const WindowIdentity& listed);

// The record's process is the one its window was listed with: it ran before the listing began (it is
// then the one the id named throughout), or else the record's window is still the one listed. Read by
// the process id the record keeps, with no read of the window in the first case.
bool IsListedProcess(TopLevelWindows& windows, const WindowRecord& record);

// The record's Process: the program of the process its window was listed with (IsListedProcess). Empty
// for a window that has gone with its program, or whose handle names another window and whose program
// is not known to run still.
std::u16string ListedProcessText(TopLevelWindows& windows, const WindowRecord& record);

// The record's State (ReadStateText) while its window is the one listed; "gone" once it is not.
std::u16string ListedStateText(TopLevelWindows& windows, const WindowRecord& record);

// Hides (hide true) or shows the windows of the records, in their order; a record whose window has gone
// (IsListedWindow) is passed over. A window shown
// whose place lies on no monitor is moved into the work area of the nearest one. Returns where in the
// records those stand whose window had gone.
std::vector<std::size_t> ShowRecordedWindows(TopLevelWindows& windows, const std::vector<WindowRecord>& records,
                                             bool hide);

// A window that Hide or Show was asked of, looked at until it has taken the change.
struct ChangeWatch {
  WindowHandle window;
  WindowIdentity identity;  // the window's as listed: a handle another window took tells it gone
  bool hide;
  bool moved = false;  // moved onto a monitor once it was shown and restored
};

// Reads the window's facts (none once its handle names another window, or none) and gives its change's
// state. A window that Show brought back restored but that then lies on no monitor (a minimized window
// whose normal place the system did not give, as under Wine, or gave wrong) is moved at that look,
// once, as Show moves a shown off-screen window: into the work area of the nearest monitor, without
// activation.
ChangeState LookAtChange(TopLevelWindows& windows, ChangeWatch& watch, WindowFacts& facts);

}  // namespace zarvik
