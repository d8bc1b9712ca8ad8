#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/application_win.h"
#include "platform/command_line_win.h"
#include "platform/elevation_win.h"
#include "platform/file_system_win.h"
#include "platform/standard_streams_win.h"
#include "platform/top_level_windows_win.h"
#include "ui/about_win.h"
#include "ui/command_verbs.h"
#include "ui/main_window_win.h"
#include "zarvik_version.h"

using namespace zarvik;

namespace {

// A verb runs without the application: no window, no common controls, no form, nothing else loaded.
int RunCommandLine(Verb verb, const std::vector<std::string>& arguments, FileSystem& files) {
  Win32TopLevelWindows windows(ReportToStandardError);
  StandardStream output(STD_OUTPUT_HANDLE), errors(STD_ERROR_HANDLE);
  const VerbContext context{
      .arguments = arguments,
      .files = files,
      .windows = windows,
      .applicationTitle = u"Zarvik Ver " ZARVIK_VERSION,
      .output = [&](std::string_view text) { output.Write(text); },
      .errors = [&](std::string_view text) { errors.Write(text); },
      .sleep = [](std::chrono::milliseconds pause) { Sleep(static_cast<DWORD>(pause.count())); },
  };
  return RunVerb(verb, context);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // What the system loads on the program's behalf later comes from the system folder too.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  Win32FileSystem files;
  std::vector<std::string> arguments = SplitCommandLine(GetCommandLineW());
  if (std::optional<Verb> verb = VerbOf(arguments)) return RunCommandLine(*verb, arguments, files);
  Win32TopLevelWindows windows(HandleApplicationException);
  Win32Elevation elevation;
  ProgramContext context{std::move(arguments), files, windows, elevation};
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
