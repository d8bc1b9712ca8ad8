#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/top_level_windows.h"
#include "platform/window_text.h"

namespace zarvik {

// One row of the window list: a snapshot of a top-level window as the listing read it, its title and
// class name as the window system holds them, each with its exact ANSI form where it has one.
struct WindowRecord {
  WindowText title;
  WindowText className;
  // Its handle: the list and the command line show it as its HandleText.
  WindowHandle handle = 0;
  // Who the window was when it was listed; the handle names it only while it is still so.
  WindowIdentity identity;

  // Both texts have exact ANSI forms: only then can an item file or a batch line name the window.
  bool HasAnsiForms() const { return title.HasAnsi() && className.HasAnsi(); }

  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

// Why a record without exact ANSI forms is left out of a file, for the error box.
inline constexpr std::string_view kNoAnsiFormReason =
    "a character in the class name or title that the system's ANSI code page has no exact place for, so that "
    "no line can name the window";
// "1 window was left out of the <file>", "2 windows were left out of the <file>".
std::string LeftOutCount(int count, std::string_view file);

// The 32-bit handle as exactly eight upper-case hexadecimal digits, zero-filled: 1A0 -> "000001A0".
std::string HandleText(std::uint32_t handle);

}  // namespace zarvik
