#pragma once
// TWindowHook: a method put in front of a window's procedure for the hook's lifetime. The W forms
// throughout: the program's windows are of Unicode classes, and an A-form procedure set on one of them
// would have its text messages converted through the ANSI code page, which loses the Japanese captions.
#include <windows.h>

#include "forms/application_win.h"

namespace zarvik {

class TWindowHook {
 public:
  // Installs the method as the window's procedure; it sees every message first. Throws Exception when no
  // procedure instance is left, with nothing installed.
  TWindowHook(HWND window, TWndMethod method);
  // Writes the replaced procedure back, whatever hooked the window since (owners that destroy their hooks
  // in the reverse order of installation keep the chain whole), and frees the instance.
  ~TWindowHook();
  TWindowHook(const TWindowHook&) = delete;
  TWindowHook& operator=(const TWindowHook&) = delete;

  HWND Window() const { return window_; }
  // Hands the message to the procedure this hook replaced; its answer becomes the message's result.
  void PassOn(TMessage& Message) const;

 private:
  HWND window_;
  WNDPROC instance_;
  WNDPROC replaced_;
};

}  // namespace zarvik
