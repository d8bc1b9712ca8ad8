#pragma once
#include <chrono>
#include <string>

#include "platform/top_level_windows.h"

namespace zarvik {

// Why a window cannot be seen: empty for one that can; otherwise its reasons, joined by ", ", in this
// order: "hidden" ("hidden by Zarvik" for a window that bears the mark Hide leaves), "minimized",
// "off-screen", "zero size", "transparent", "cloaked", "not responding", "elevated". Where the system cannot tell
// whether the window is cloaked, that reason is not given. For a window that has gone: "gone", alone.
std::u16string StateText(const WindowFacts& facts);

// A window that bears the mark and reads visible was shown by its own program: the mark is to go. A
// window that does not respond keeps it, since a Hide asked for may still be waiting in its queue.
bool MarkOutlived(const WindowFacts& facts);

// The window's State from its facts just read; a mark outlived is removed first, so that the window
// reads "hidden", not "hidden by Zarvik", when its own program hides it later.
std::u16string ReadStateText(TopLevelWindows& windows, WindowHandle window, WindowFacts facts);

// The error box's message after Hide or Show when windows whose programs run as administrator did not
// take the change: how many, and what lets Zarvik reach them.
std::string UnreachedElevatedText(int count);

// "notepad.exe (1204)": the program's file name and the process id in decimal; "(1204)" when the name
// could not be read.
std::u16string ProcessText(const WindowProcess& process);

// How long a window is given to take a Hide or a Show before it is read as it is.
inline constexpr std::chrono::milliseconds kChangeDeadline{1000};

// How far a window has come with a Hide or a Show asked of it.
enum class ChangeState {
  waiting,  // not yet where the change leaves it
  taken,    // hidden; or shown where it can be seen: restored, and moved in from off the monitors
  gone,     // the window has ended
};

// The change's state as the window's facts tell it. A shown window has taken the change once it is
// visible, not minimized and on a monitor: the restore and the move into the work area come after the
// show, each queued to the window in turn.
ChangeState ChangeStateOf(const WindowFacts& facts, bool hide);

// Where Show puts a window whose place lies on no monitor: as near to its place as lies inside the work
// area, with its size where that fits, and cut to the work area where it does not, so that its title
// bar is always in the work area.
ScreenRect PlaceInWorkArea(const ScreenRect& place, const ScreenRect& workArea);

}  // namespace zarvik
