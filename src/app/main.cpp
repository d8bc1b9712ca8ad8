#include <windows.h>

#include "forms/application_win.h"
#include "platform/command_line_win.h"
#include "platform/elevation_win.h"
#include "platform/file_system_win.h"
#include "platform/top_level_windows_win.h"
#include "ui/about_win.h"
#include "ui/main_window_win.h"

using namespace zarvik;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // What the system loads on the program's behalf later comes from the system folder too.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  Win32FileSystem files;
  Win32TopLevelWindows windows(HandleApplicationException);
  Win32Elevation elevation;
  ProgramContext context{SplitCommandLine(GetCommandLineW()), files, windows, elevation};
  bool ran = Guarded([&] {
    Application.Initialize();
    Application.SetTitle("Zarvik");
    Application.CreateForm(Plovent1, context);
    Application.CreateForm(AboutBox);
    Application.Run();
  });
  // On every way out, while the window system and the program's objects are all still there.
  Application.DestroyForms();
  return ran ? 0 : 1;
}
