#pragma once
#include <windows.h>
#include <shellapi.h>

#include "platform/elevation.h"
#include "platform/lazy_function_win.h"

namespace zarvik {

// This process's token, and the shell's "runas" verb, which asks the user through the system's prompt.
class Win32Elevation : public Elevation {
 public:
  bool Elevated() override;
  bool RelaunchElevated() override;

 protected:
  // The shell's start of the program, as ShellExecuteExW: false with the system's error number set when
  // it failed, ERROR_CANCELLED when the user declined the prompt. Tests stand in for the prompt here.
  virtual bool Execute(SHELLEXECUTEINFOW& info);

 private:
  // The shell's library is not loaded before the first relaunch.
  LazyFunction<decltype(ShellExecuteExW)> shellExecuteEx_{L"shell32.dll", "ShellExecuteExW"};
};

}  // namespace zarvik
