// leftover_sweeper.exe FOLDER: runs a save's clean-up of the folder (given with its trailing backslash,
// UTF-16 through the command line) over and over until it is ended, as a second program saving into the
// same folder would run it before each of its saves.
#include <windows.h>

#include <string>

#include "platform/file_system_win.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring folder = std::wstring(L"\\\\?\\") + argv[1];
  zarvik::Win32SaveSteps system;
  for (;;) zarvik::RemoveSaveLeftovers(system, folder, folder + L"another.itm");
}
