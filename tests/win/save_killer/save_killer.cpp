// save_killer.exe STEP PATH CONTENTS: saves the contents under the path (UTF-8) as zarvik.exe does and
// ends the process abruptly, as a crash or a kill would, when the save reaches the step (counted from
// 0; -1 never). Without a kill it prints how many steps the save took.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/file_system_win.h"
#include "platform/text_win.h"
#include "stopping_save_steps.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const int stopAt = std::wcstol(argv[1], nullptr, 10);
  zarvik::Win32SaveSteps system;
  zarvik::StoppingSaveSteps stopping(system, stopAt, [](bool) { TerminateProcess(GetCurrentProcess(), 9); });
  const std::string contents = zarvik::WideToUtf8(argv[3]);
  zarvik::SaveThroughSteps(stopping, std::wstring(L"\\\\?\\") + argv[2], contents);
  std::printf("%d\n", stopping.StepsTaken());
  return 0;
}
