// Libraries planted beside the program: a copy of zarvik.exe in a folder that also holds a winmm.dll, a
// comdlg32.dll and a dwmapi.dll of someone else's, as a downloads folder may.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver.h"

namespace zarvik::e2e {
namespace {

constexpr const char* kPlanted[] = {"winmm.dll", "comdlg32.dll", "dwmapi.dll"};

// Wine prefers its own libraries to a file beside the program; with these overrides it looks in the
// program's folder first, as Windows does for every library that is not a known DLL. Wine reads them
// when it starts, from the Unix environment: the programs are started through a shell, as for a locale.
ProcessOptions InPlantedFolder(const std::string& folder, const char* exe, std::vector<std::string> arguments) {
  return {.exePath = folder + "\\" + exe,
          .arguments = std::move(arguments),
          .environment = {{"WINEDLLOVERRIDES", "mscoree,mshtml=;winmm,comdlg32,dwmapi=n,b"}},
          .workingFolder = folder,
          .locale = "C.UTF-8"};
}

std::vector<std::string> LoadedMarks(const std::string& folder) {
  std::vector<std::string> marks;
  for (const char* name : kPlanted)
    if (std::filesystem::exists(folder + "\\" + name + ".loaded")) marks.push_back(name);
  return marks;
}

TEST(PlantedLibraries, AreNeverLoadedOnTheFirstMinimizeFileDialogOrStateRead) {
  const std::string folder = ScratchFolder("planted libraries");
  for (const char* name : kPlanted)
    std::filesystem::copy_file(PathBesideTests("planted_library.dll"), folder + "\\" + name);
  for (const char* exe : {"zarvik.exe", "load_library.exe"})
    std::filesystem::copy_file(PathBesideTests(exe), folder + "\\" + exe);

  // The planted files are what a program that loads the libraries by their bare names gets.
  Process bare(InPlantedFolder(folder, "load_library.exe", {"winmm.dll", "comdlg32.dll", "dwmapi.dll"}));
  EXPECT_EQ(bare.WaitForExit(), std::optional<DWORD>(3));
  ASSERT_EQ(LoadedMarks(folder), (std::vector<std::string>{"winmm.dll", "comdlg32.dll", "dwmapi.dll"}))
      << "the planted libraries would be loaded without the system folder's search";
  for (const char* name : kPlanted) std::filesystem::remove(folder + "\\" + name + ".loaded");

  Fixture fixture({.windows = {{"planted state", "PlantedState"}}});
  Zarvik zarvik = Zarvik::Started(InPlantedFolder(folder, "zarvik.exe", {}));
  // The first State read asks the desktop window manager's library whether the window is cloaked.
  RemoteListView list = zarvik.List();
  ASSERT_EQ(list.ItemText(ListedRowOf(list.Rows(), fixture.Windows()[0]), 4), "");
  EXPECT_EQ(LoadedMarks(folder), std::vector<std::string>{}) << "after the first State read";
  // The first minimize plays the system's sound, from the sound library.
  PostMessageW(zarvik.MainWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(
      WaitUntil([&] { return StateOf(zarvik.MainWindow()).minimized || !StateOf(zarvik.MainWindow()).visible; }));
  PostMessageW(zarvik.MainWindow(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(
      WaitUntil([&] { return StateOf(zarvik.MainWindow()).visible && !StateOf(zarvik.MainWindow()).minimized; }));
  EXPECT_EQ(LoadedMarks(folder), std::vector<std::string>{}) << "after the first minimize";
  // The first file dialog comes from the dialogs' library: a real one, since it shows.
  FileDialog dialog = ChooseFileCommand(zarvik, 'O');
  dialog.Cancel();
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog.Window()); }));
  EXPECT_EQ(zarvik.Close(), 0u);
  EXPECT_EQ(LoadedMarks(folder), std::vector<std::string>{}) << "after the first file dialog";
}

}  // namespace
}  // namespace zarvik::e2e
