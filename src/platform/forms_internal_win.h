#pragma once
// What the form layer's own files share; the rest of the program includes forms_win.h alone.
#include <windows.h>

#include <vector>

#include "platform/handles_win.h"

namespace zarvik {

inline HINSTANCE ProgramInstance() { return GetModuleHandleW(nullptr); }

// An icon resource of the program at this size, from the resource's image that fits it best; null when
// the exe carries no such icon.
inline UniqueIcon LoadIconResource(int id, int width, int height) {
  return UniqueIcon(static_cast<HICON>(
      LoadImageW(ProgramInstance(), MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR)));
}

// The program's own icon, the one its windows show.
constexpr int kProgramIconId = 1;

// While a modal window is up, the thread's other visible windows are disabled, so that no form of the
// program takes input and no command can run again underneath; afterwards they are enabled again and
// the activation goes back to the window that had it.
class DisabledThreadWindows {
 public:
  explicit DisabledThreadWindows(HWND modal) : active_(GetActiveWindow()), modal_(modal) {
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
    for (HWND window : windows_) EnableWindow(window, FALSE);
  }
  ~DisabledThreadWindows() { Enable(); }
  DisabledThreadWindows(const DisabledThreadWindows&) = delete;
  DisabledThreadWindows& operator=(const DisabledThreadWindows&) = delete;

  void Enable() {
    for (HWND window : windows_) EnableWindow(window, TRUE);
    windows_.clear();
    if (active_ && IsWindow(active_)) SetActiveWindow(active_);
    active_ = nullptr;
  }

 private:
  static BOOL CALLBACK Collect(HWND window, LPARAM self) {
    auto* disabled = reinterpret_cast<DisabledThreadWindows*>(self);
    if (window != disabled->modal_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
      disabled->windows_.push_back(window);
    }
    return TRUE;
  }

  HWND active_;
  HWND modal_;
  std::vector<HWND> windows_;
};

}  // namespace zarvik
