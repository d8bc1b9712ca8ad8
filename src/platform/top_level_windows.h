#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_text.h"

namespace zarvik {

// A top-level window: its handle's 32 significant bits (a 64-bit handle is their sign extension).
using WindowHandle = std::uint32_t;

// A rectangle in screen coordinates, right and bottom exclusive.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What the window system tells of a window without asking the window itself, so that reading it cannot
// wait on a window whose program has stopped answering.
struct WindowFacts {
  bool exists = false;
  bool visible = false;  // WS_VISIBLE
  bool minimized = false;
  // Where the window is or, minimized, where it comes back when restored: its normal place.
  ScreenRect rect;
  bool onMonitor = true;                     // rect lies on a monitor; an empty one by its top left corner
  std::optional<std::uint8_t> layeredAlpha;  // the constant alpha of a layered window that has one
  std::optional<bool> cloaked;               // empty where the system cannot tell
  bool hung = false;                         // its thread has taken no message for some seconds
  bool elevated = false;                     // its process has a higher integrity level than this one
  bool markedHidden = false;                 // it bears the mark Hide leaves on a window
};

// Who a window is, beyond its handle, which the window system gives to another window once it has
// ended: its program's process, its thread and its class (by the class's atom, two bytes where a name
// would take up to 512). Twelve bytes a row.
struct WindowIdentity {
  std::uint32_t process = 0;
  std::uint32_t thread = 0;
  std::uint16_t classAtom = 0;
  friend bool operator==(const WindowIdentity&, const WindowIdentity&) = default;
};

// The program a window belongs to.
struct WindowProcess {
  std::uint32_t id = 0;
  std::u16string imageName;  // the file name of the program; empty when it cannot be read
};

// The desktop's top-level windows as the logic sees them. Texts are read as the window system holds them,
// through its Unicode functions, each with its exact ANSI form.
class TopLevelWindows {
 public:
  virtual ~TopLevelWindows() = default;
  // Calls visit for every top-level window, in the window system's order, synchronously. An exception
  // from visit goes to the error box and the enumeration goes on with the next window.
  virtual void Enumerate(const std::function<void(WindowHandle window)>& visit) = 0;
  // At most 255 UTF-16 units each, one read a text; empty for a window that has gone.
  virtual WindowText Title(WindowHandle window) = 0;
  virtual WindowText ClassName(WindowHandle window) = 0;
  // The atom of the window's class: one for each class name on the desktop, whichever program registered
  // it (the name's letter case does not tell atoms apart), so that windows of one atom have one class
  // name. 0 for a window that has gone.
  virtual std::uint16_t ClassAtom(WindowHandle window) = 0;
  // Ask the window to change without waiting for it, so that a window whose program has stopped
  // answering cannot hold this one up; a window that has gone is passed over. Show brings the window
  // back in its most recent size and place without activating it. Hide marks the window as hidden by
  // Zarvik, on the window itself, so that the mark lives as long as the window and any run of Zarvik
  // reads it; Show removes the mark.
  virtual void Hide(WindowHandle window) = 0;
  virtual void Show(WindowHandle window) = 0;
  // Removes the mark that Hide left, and changes nothing else.
  virtual void Unmark(WindowHandle window) = 0;
  // Reads only what the window system holds, never asking the window, of a window just found to be of
  // the identity (its existence and its process are not read again: the identity gave them). A window
  // that has ended since has no facts.
  virtual WindowFacts Facts(WindowHandle window, const WindowIdentity& identity) = 0;
  // Never asks the window either; empty for a window that has gone.
  virtual std::optional<WindowIdentity> IdentityOf(WindowHandle window) = 0;
  // The program of the process of the id, read without any window; kept until the next enumeration.
  virtual WindowProcess ProcessOf(std::uint32_t process) = 0;
  // The process that has the id now was already running when the last enumeration began, so that it is
  // the one that had the id throughout that enumeration (an id is handed out again once its process has
  // ended). False for a process started since, where no process has the id, and where the system does
  // not tell.
  virtual bool RanBeforeEnumeration(std::uint32_t process) = 0;
  // The work area of the monitor nearest to the rectangle.
  virtual ScreenRect NearestWorkArea(const ScreenRect& rect) = 0;
  // Moves the window to the rectangle's top left corner, and gives it the rectangle's size unless
  // keepSize, without activating it and without waiting for it.
  virtual void Move(WindowHandle window, const ScreenRect& rect, bool keepSize) = 0;
  // The locale's collation of two texts, as the column sort orders them: negative, 0 or positive.
  virtual int Collate(std::u16string_view first, std::u16string_view second) const = 0;
};

}  // namespace zarvik
