#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/window_text.h"

namespace zarvik {

// A top-level window: its handle's 32 significant bits (a 64-bit handle is their sign extension).
using WindowHandle = std::uint32_t;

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
  // Ask the window to change without waiting for it, so that a window whose program has stopped
  // answering cannot hold this one up; a window that has gone is passed over. Show brings the window
  // back in its most recent size and place without activating it.
  virtual void Hide(WindowHandle window) = 0;
  virtual void Show(WindowHandle window) = 0;
  // The locale's collation of two texts, as the column sort orders them: negative, 0 or positive.
  virtual int Collate(std::u16string_view first, std::u16string_view second) const = 0;
};

}  // namespace zarvik
