#pragma once
// Window-procedure hooking for the components. The W forms throughout: the program's windows are of
// Unicode classes, and an A-form procedure set on one of them would have its text messages converted
// through the ANSI code page, which loses the Japanese captions.
#include <windows.h>

#include "platform/forms_win.h"

namespace zarvik {

inline WNDPROC CurrentWindowProc(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

// Installs the procedure for all later messages and returns the one it replaces.
inline WNDPROC SetWindowProc(HWND window, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// Writes the saved procedure back, whatever hooked the window since (the owner's order of destruction
// keeps the chain whole), and frees the instance.
inline void RemoveHook(HWND window, WNDPROC& oldProc, WNDPROC& instance) {
  if (window && oldProc) SetWindowProc(window, oldProc);
  oldProc = nullptr;
  if (instance) FreeObjectInstance(instance);
  instance = nullptr;
}

inline LRESULT PassOn(WNDPROC procedure, HWND window, const TMessage& message) {
  return CallWindowProcW(procedure, window, message.Msg, message.WParam, message.LParam);
}

}  // namespace zarvik
