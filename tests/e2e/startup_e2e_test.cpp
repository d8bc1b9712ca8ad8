// Start-up from the user's side: the command line and an item file that cannot be read.
#include <gtest/gtest.h>

#include "driver.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace zarvik::e2e {
namespace {

std::set<std::string> ListedTitles(const Zarvik& zarvik) {
  std::set<std::string> titles;
  for (const ListRow& row : zarvik.List().Rows()) titles.insert(row.title);
  return titles;
}

std::string WriteItemFile(const std::string& folder, const std::string& name, const std::string& contents) {
  std::string path = folder + "\\" + name;
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

// The main window of the process once it is shown, whatever its caption.
HWND WaitForMainWindowOf(DWORD processId) {
  return WaitForWindow(
      [&]() -> HWND {
        for (HWND window : TopLevelWindowsOf(processId)) {
          if (IsWindowVisible(window) && ClassNameBytes(window) == "TPlovent1") return window;
        }
        return nullptr;
      },
      "the main window");
}

TEST(Startup, WithoutArgumentsEveryWindowIsListedButTheProgramsOwn) {
  Fixture fixture({.windows = {{"listed at start", "StartupPlain"},
                               {"hidden at start", "StartupPlain", FixtureWindow::Mode::hidden}}});
  Zarvik zarvik;
  std::set<std::string> titles = ListedTitles(zarvik);
  EXPECT_TRUE(titles.count("listed at start"));
  EXPECT_TRUE(titles.count("hidden at start"));
  EXPECT_FALSE(titles.count(kMainCaption)) << "neither the main window nor the application window";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(Startup, AQuotedItemFilePathWithBlanksRestrictsEveryListing) {
  Fixture fixture({.windows = {{"named in the file", "StartupNamed"}, {"not named", "StartupOther"}}});
  std::string folder = ScratchFolder("startup folder with blanks");
  std::string path = WriteItemFile(folder, "chosen windows.itm", "StartupNamed,named in the file\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  for (const Case& test :
       {Case{"one argument", {path}}, Case{"further arguments change nothing", {path, "extra", path + "x"}}}) {
    SCOPED_TRACE(test.name);
    Zarvik zarvik(test.arguments);
    EXPECT_EQ(ListedTitles(zarvik), std::set<std::string>{"named in the file"});
    ClickButton(zarvik.Button("&Refresh"));
    EXPECT_EQ(ListedTitles(zarvik), std::set<std::string>{"named in the file"}) << "Refresh is restricted too";
    EXPECT_EQ(zarvik.Close(), 0u);
  }
}

// An item file whose path is longer than MAX_PATH characters. (Under Wine 8 the file dialogs themselves
// fail on such a name, so the command line is where a user meets it there.)
TEST(Startup, AnItemFileBeyondMaxPathIsRead) {
  Fixture fixture({.windows = {{"named from far down", "StartupLong"}, {"not named", "StartupLong"}}});
  std::string folder = ScratchFolder("startup-long");
  for (char part : {'a', 'b', 'c'}) {
    folder += "\\" + std::string(90, part);
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + Wide(folder)).c_str(), nullptr));
  }
  const std::string path = folder + "\\named.itm";
  ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
  HANDLE file = CreateFileW((L"\\\\?\\" + Wide(path)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string line = "StartupLong,named from far down\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  Zarvik zarvik({path});
  EXPECT_EQ(ListedTitles(zarvik), std::set<std::string>{"named from far down"});
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(Startup, AnItemFileThatCannotBeReadShowsTheErrorBoxAndTheProgramGoesOn) {
  std::string folder = ScratchFolder("startup-locked");
  std::string path = WriteItemFile(folder, "locked.itm", "StartupLocked,locked\r\n");
  // Held open without sharing: it exists, but opening it for reading fails.
  HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  Process zarvik({PathBesideTests("zarvik.exe"), {path}});
  MessageBoxView box = WaitForMessageBox(zarvik.Id());
  EXPECT_EQ(box.captionUtf8, "Zarvik") << "the title is still the first one";
  EXPECT_FALSE(box.textUtf8.empty());
  PressDialogButton(box.window, IDOK);
  CloseHandle(lock);

  HWND main = WaitForMainWindowOf(zarvik.Id());
  EXPECT_EQ(WindowTextUtf8(main), "Zarvik") << "the caption stays as stored";
  RemoteListView list(FindChild(main, "SysListView32"), zarvik.Handle());
  EXPECT_EQ(list.Count(), 0) << "no listing was made";

  InputProbe probe(main);
  ChooseMenuItemFromMenuBar(main, 'H', 'A');
  HWND about = WaitForWindow(
      [&]() -> HWND {
        for (HWND window : TopLevelWindowsOf(zarvik.Id())) {
          if (StateOf(window).visible && ClassNameBytes(window) == "TAboutBox") return window;
        }
        return nullptr;
      },
      "the About box");
  EXPECT_NE(FindChild(about, "Static", "Zarvik"), nullptr) << "the About box took the title as it was";
  ClickButton(FindChild(about, "Button", "OK"));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(zarvik.WaitForExit(), std::optional<DWORD>(0));
}

// A read of a pipe or a device can wait for ever on the user-interface thread: neither is read. (Under
// Wine neither has attributes in the form the program asks with, so that the load finds no file; the
// refusal of what is opened is shown by the Windows-side tests of the file layer.)
TEST(Startup, APipeOrADeviceAsTheItemFileIsNeverReadAndTheWindowAnswers) {
  HANDLE server =
      CreateNamedPipeW(L"\\\\.\\pipe\\zarvik-e2e-items", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  for (const char* path : {"\\\\.\\pipe\\zarvik-e2e-items", "NUL", "COM1"}) {
    SCOPED_TRACE(path);
    Zarvik zarvik({path});
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(zarvik.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result), 0u)
        << "the window answers";
    EXPECT_EQ(FindDialogOf(zarvik.process().Id()), nullptr);
    EXPECT_EQ(zarvik.Close(), 0u);
  }
  CloseHandle(server);
}

// 48 MB of line ends around one named window: held as one empty line and one other, it loads in
// little memory in either build (the benchmark prints how little).
TEST(Startup, AnItemFileOfMillionsOfLineEndsLoads) {
  Fixture fixture({.windows = {{"named among line ends", "StartupBig"}, {"not named", "StartupBig"}}});
  const std::string folder = ScratchFolder("startup-big");
  std::string half;
  for (int i = 0; i < (12 << 20); ++i) half += "\r\n";  // 24 MB
  const std::string path = WriteItemFile(folder, "line ends.itm", half + "StartupBig,named among line ends\r\n" + half);
  Zarvik zarvik({path}, milliseconds(60000));
  EXPECT_EQ(FindDialogOf(zarvik.process().Id()), nullptr) << "no error box";
  std::set<std::string> titles;
  for (const ListRow& row : zarvik.List().Rows())
    if (row.className == "StartupBig") titles.insert(row.title);
  EXPECT_EQ(titles, std::set<std::string>{"named among line ends"});
  EXPECT_EQ(zarvik.Close(), 0u);
  DeleteFileW(Wide(path).c_str());
}

TEST(Startup, AnItemFileThatDoesNotExistIsNoError) {
  Fixture fixture({.windows = {{"any window", "StartupMissing"}}});
  Zarvik zarvik({ScratchFolder("startup-missing") + "\\no such file.itm"});
  EXPECT_EQ(FindDialogOf(zarvik.process().Id()), nullptr);
  EXPECT_EQ(WindowTextUtf8(zarvik.MainWindow()), kMainCaption);
  EXPECT_EQ(zarvik.List().Count(), 0) << "a restricted listing without an item list names no window";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(Startup, TheMainWindowTakesTheShowStateTheProgramWasStartedWith) {
  Process zarvik({.exePath = PathBesideTests("zarvik.exe"), .showCommand = SW_SHOWMAXIMIZED});
  HWND main = WaitForMainWindowOf(zarvik.Id());
  EXPECT_TRUE(WaitUntil([&] { return StateOf(main).maximized; }));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(zarvik.WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace zarvik::e2e
