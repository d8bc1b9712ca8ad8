// The command line's verbs from a script's side: zarvik.exe run with /list, /hide, /show or /?, its
// standard output and error read as a script reads them, its exit code, and no window of its own.
#include <gtest/gtest.h>

#include "driver.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;
constexpr char kHeader[] = "Title,Class,Handle,Process,State\r\n";

// The records of CSV as RFC 4180 has them: every record ended by CR LF, a quoted field's quotes doubled.
// Throws on anything else, so that a test reads exactly what a strict reader would.
std::vector<std::vector<std::string>> ParseCsv(const std::string& bytes) {
  std::vector<std::vector<std::string>> records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::vector<std::string>& record = records.emplace_back();
    for (;;) {
      std::string& field = record.emplace_back();
      if (at < bytes.size() && bytes[at] == '"') {
        for (++at;; ++at) {
          if (at >= bytes.size()) throw std::runtime_error("a quoted field runs to the end");
          if (bytes[at] == '"') {
            if (at + 1 < bytes.size() && bytes[at + 1] == '"') {
              field += '"';
              ++at;
              continue;
            }
            ++at;
            break;
          }
          field += bytes[at];
        }
      } else {
        for (; at < bytes.size() && bytes[at] != ',' && bytes[at] != '\r' && bytes[at] != '\n' && bytes[at] != '"';
             ++at)
          field += bytes[at];
      }
      if (at < bytes.size() && bytes[at] == ',') {
        ++at;
        continue;
      }
      if (bytes.compare(at, 2, "\r\n") != 0)
        throw std::runtime_error("a record not ended by CR LF at byte " + std::to_string(at));
      at += 2;
      break;
    }
  }
  return records;
}

std::string ProcessTextOf(const Fixture& fixture) {
  return "zarvik_fixture.exe (" + std::to_string(const_cast<Fixture&>(fixture).process().Id()) + ")";
}

std::string WriteItemFile(const std::string& folder, const std::string& name, const std::string& contents) {
  std::string path = folder + "\\" + name;
  WriteBytes(path, contents);
  return path;
}

// Every run: nothing of Zarvik's is shown, whatever the verb does.
void ExpectNoWindowShown(const CommandRun& run) {
  EXPECT_TRUE(run.shownWindows.empty()) << "a window of class " << run.shownWindows.front() << " was shown";
}

void WaitUntilHung(HWND window) {
  ASSERT_TRUE(WaitUntil([&] { return IsHungAppWindow(window) != FALSE; }, milliseconds(15000)))
      << "the fixture's window was never reported hung";
}

// The rows the main window lists, in its order, are the records /list writes, with the windows' real
// texts; a file and a pipe get the same bytes, UTF-8 without a byte-order mark.
TEST(CommandLine, ListWritesTheMainWindowsRowsAsCsvToAFileAndToAPipe) {
  Fixture fixture({.windows = {{"Report \"Q3\", final", "CsvKinds", Mode::shown, true},
                               {"Мир", "CsvKinds", Mode::shown, true},
                               {"🔴 Live", "CsvKinds", Mode::shown, true},
                               {"csv hidden", "CsvKinds", Mode::hidden, true}}});
  const std::vector<HWND>& windows = fixture.Windows();
  const std::string process = ProcessTextOf(fixture);
  const std::string expected[] = {
      "\"Report \"\"Q3\"\", final\",CsvKinds," + HandleTextOf(windows[0]) + "," + process + ",\r\n",
      "Мир,CsvKinds," + HandleTextOf(windows[1]) + "," + process + ",\r\n",
      "🔴 Live,CsvKinds," + HandleTextOf(windows[2]) + "," + process + ",\r\n",
      "csv hidden,CsvKinds," + HandleTextOf(windows[3]) + "," + process + ",hidden\r\n",
  };

  CommandRun toFile = RunZarvikCommand({"/list"}, OutputTo::file);
  CommandRun toPipe = RunZarvikCommand({"/list"}, OutputTo::pipe);
  for (const CommandRun* run : {&toFile, &toPipe}) {
    SCOPED_TRACE(run == &toFile ? "to a file" : "to a pipe");
    EXPECT_EQ(run->exitCode, std::optional<DWORD>(0));
    EXPECT_EQ(run->errors, "");
    ExpectNoWindowShown(*run);
    ASSERT_EQ(run->output.substr(0, std::size(kHeader) - 1), kHeader) << HexBytes(run->output.substr(0, 40));
    for (const std::string& record : expected) {
      EXPECT_NE(run->output.find(record), std::string::npos) << record << " in\n" << run->output;
    }
  }
  EXPECT_EQ(toFile.output, toPipe.output);

  Zarvik zarvik;
  const std::vector<ListRow> rows = zarvik.List().RowsUtf8();
  CommandRun beside = RunZarvikCommand({"/list"});
  std::vector<std::vector<std::string>> records = ParseCsv(beside.output);
  ASSERT_FALSE(records.empty());
  records.erase(records.begin());
  ASSERT_EQ(records.size(), rows.size()) << beside.output;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    SCOPED_TRACE(rows[index].title);
    ASSERT_EQ(records[index].size(), 5u);
    EXPECT_EQ(records[index][0], rows[index].title);
    EXPECT_EQ(records[index][1], rows[index].className);
    EXPECT_EQ(records[index][2], rows[index].handleText);
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(CommandLine, ListWithAnItemFileWritesOnlyTheWindowsItNames) {
  Fixture fixture({.windows = {{"named shown", "CsvNamed"},
                               {"not named", "CsvNamed"},
                               {"named hidden far away", "CsvNamed", Mode::hiddenOffscreen}}});
  const std::vector<HWND>& windows = fixture.Windows();
  std::string folder = ScratchFolder("command-line-list");
  std::string path =
      WriteItemFile(folder, "named windows.itm", "CsvNamed,named hidden far away\r\nCsvNamed,named shown\r\n");
  CommandRun run = RunZarvikCommand({"/list", path});
  EXPECT_EQ(run.exitCode, std::optional<DWORD>(0));
  EXPECT_EQ(run.errors, "");
  ExpectNoWindowShown(run);
  // In the listing's order, which is the window system's: the fixture made them in this order, unactivated.
  std::vector<std::string> lines = {
      "named shown,CsvNamed," + HandleTextOf(windows[0]) + "," + ProcessTextOf(fixture) + ",\r\n",
      "named hidden far away,CsvNamed," + HandleTextOf(windows[2]) + "," + ProcessTextOf(fixture) +
          ",\"hidden, off-screen\"\r\n"};
  const std::vector<HWND> order = TopLevelWindows();
  if (std::find(order.begin(), order.end(), windows[0]) > std::find(order.begin(), order.end(), windows[2]))
    std::swap(lines[0], lines[1]);
  EXPECT_EQ(run.output, kHeader + lines[0] + lines[1]);
}

// Hide and Show of a set: the named windows have taken the change when the program ends; the others keep
// their state and place; no window is activated.
TEST(CommandLine, HideAndShowActOnTheNamedWindowsAloneAndActivateNone) {
  Fixture fixture({.windows = {{"set shown", "VerbSet"},
                               {"set far away", "VerbSet", Mode::offscreen},
                               {"outside shown", "VerbSet"},
                               {"outside hidden", "VerbSet", Mode::hidden}}});
  const std::vector<HWND>& windows = fixture.Windows();
  HWND outsideShown = windows[2], outsideHidden = windows[3];
  std::string folder = ScratchFolder("command-line-set");
  std::string path = WriteItemFile(folder, "set.itm", "VerbSet,set shown\r\nVerbSet,set far away\r\n");
  BringToForeground(outsideShown);
  const WindowState outsideBefore[] = {StateOf(outsideShown), StateOf(outsideHidden)};
  auto expectOutsideUntouched = [&] {
    HWND outside[] = {outsideShown, outsideHidden};
    for (int index = 0; index < 2; ++index) {
      SCOPED_TRACE(WindowTextBytes(outside[index]));
      WindowState now = StateOf(outside[index]);
      EXPECT_EQ(now.visible, outsideBefore[index].visible);
      EXPECT_TRUE(EqualRect(&now.rect, &outsideBefore[index].rect));
    }
    EXPECT_EQ(GetForegroundWindow(), outsideShown) << InputStateText(outsideShown);
  };

  CommandRun hide = RunZarvikCommand({"/hide", path});
  EXPECT_EQ(hide.exitCode, std::optional<DWORD>(0)) << hide.errors;
  EXPECT_EQ(hide.output + hide.errors, "");
  ExpectNoWindowShown(hide);
  EXPECT_FALSE(StateOf(windows[0]).visible) << "hidden by the time the program ended";
  EXPECT_FALSE(StateOf(windows[1]).visible);
  expectOutsideUntouched();

  CommandRun show = RunZarvikCommand({"/SHOW", path});
  EXPECT_EQ(show.exitCode, std::optional<DWORD>(0)) << show.errors;
  EXPECT_EQ(show.output + show.errors, "");
  ExpectNoWindowShown(show);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (HWND window : {windows[0], windows[1]}) {
    SCOPED_TRACE(WindowTextBytes(window));
    WindowState state = StateOf(window);
    EXPECT_TRUE(state.visible) << "shown by the time the program ended";
    EXPECT_TRUE(state.rect.left >= work.left && state.rect.right <= work.right && state.rect.top >= work.top &&
                state.rect.bottom <= work.bottom)
        << "at " << state.rect.left << "," << state.rect.top;
    EXPECT_NE(GetForegroundWindow(), window);
  }
  expectOutsideUntouched();
}

// Each exit code with its cause, the same for every verb; a hung window keeps its program from taking the
// change, and the verb waits a second for it and no longer.
TEST(CommandLine, EachExitCodeTellsItsCause) {
  Fixture fixture({.windows = {{"hung window", "VerbCodes", Mode::hung}, {"answering window", "VerbCodes"}}});
  WaitUntilHung(fixture.Windows()[0]);
  std::string folder = ScratchFolder("command-line-codes");
  std::string both = WriteItemFile(folder, "both.itm", "VerbCodes,hung window\r\nVerbCodes,answering window\r\n");
  std::string none = WriteItemFile(folder, "none.itm", "VerbCodes,no such window\r\n");
  std::string locked = WriteItemFile(folder, "locked.itm", "VerbCodes,answering window\r\n");
  std::string missing = folder + "\\missing.itm";
  HANDLE lock = CreateFileW(Wide(locked).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const std::string usage = RunZarvikCommand({"/?"}).output;
  ASSERT_EQ(usage.rfind("Usage: zarvik.exe", 0), 0u) << usage;
  for (const char* verb : {"/list [ITEMFILE]", "/hide ITEMFILE", "/show ITEMFILE", "/?"})
    EXPECT_NE(usage.find(verb), std::string::npos) << verb;
  for (std::size_t at = 0, end; (end = usage.find("\r\n", at)) != std::string::npos; at = end + 2)
    EXPECT_LT(end - at, 80u) << "wider than a console: " << usage.substr(at, end - at);

  struct Case {
    std::vector<std::string> arguments;
    DWORD code;
    std::string output, errors;
  } cases[] = {
      {{"/?"}, 0, usage, ""},
      {{"/hide", both}, 2, "", "VerbCodes,hung window,not responding\r\n"},
      // The hung window never took the Hide: it is still shown, as Show leaves it.
      {{"/show", both}, 0, "", ""},
      {{"/hide", none}, 1, "", ""},
      {{"/show", none}, 1, "", ""},
      {{"/list", none}, 1, kHeader, ""},
      {{"/hide", missing}, 3, "", "ﾌｧｲﾙが見つかりません.\r\n"},
      {{"/list", missing}, 3, "", "ﾌｧｲﾙが見つかりません.\r\n"},
      {{"/hide"}, 3, "", usage},
      {{"/Show"}, 3, "", usage},
      {{"/hide", locked}, 3, "", "I/O ｴﾗｰ (32)\r\n"},
      {{"/list", locked}, 3, "", "I/O ｴﾗｰ (32)\r\n"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& argument : c.arguments) name += " " + argument;
    SCOPED_TRACE(name);
    CommandRun run = RunZarvikCommand(c.arguments);
    EXPECT_EQ(run.exitCode, std::optional<DWORD>(c.code));
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
    ExpectNoWindowShown(run);
    if (c.code == 2) {
      EXPECT_GE(run.took, milliseconds(950)) << "the hung window is given a second";
      EXPECT_LT(run.took, milliseconds(5000));
      EXPECT_FALSE(StateOf(fixture.Windows()[1]).visible) << "the answering window took the Hide";
      EXPECT_TRUE(StateOf(fixture.Windows()[0]).visible);
    }
  }
  CloseHandle(lock);
}

// Only a first argument that is exactly a verb is one: one that starts like a verb is an item file.
TEST(CommandLine, AnArgumentThatOnlyStartsLikeAVerbIsAnItemFile) {
  Fixture fixture({.windows = {{"named by the file", "VerbLookalike"}, {"not named", "VerbLookalike"}}});
  for (const wchar_t* name : {L"/listing.itm", L"/Hide.itm"}) {
    SCOPED_TRACE(Utf8(name));
    // Where the system takes the name to be: on Windows the root of the current drive, under Wine the
    // root of the Unix side.
    wchar_t full[MAX_PATH];
    ASSERT_GT(GetFullPathNameW(name, MAX_PATH, full, nullptr), 0u);
    const std::string path = Utf8(full);
    WriteBytes(path, "VerbLookalike,named by the file\r\n");
    if (ReadBytes(path).empty()) GTEST_SKIP() << "no file can be made at " << path;
    Zarvik zarvik({Utf8(name)});
    EXPECT_EQ(Titles(zarvik.List().Rows()), std::vector<std::string>{"named by the file"});
    EXPECT_EQ(zarvik.Close(), 0u);
    DeleteFileW(full);
  }
}

// The README's batch file, run by cmd.exe as it stands there, zarvik.exe beside it: cmd waits for each
// run and takes its exit code, so the recording runs while the set is hidden, and the set comes back.
TEST(CommandLine, TheReadmesBatchFileHidesASetForARecordingAndShowsItAgain) {
  Fixture fixture({.windows = {{"recorded away", "VerbBatch"}, {"left alone", "VerbBatch"}}});
  HWND named = fixture.Windows()[0], other = fixture.Windows()[1];
  std::string folder = ScratchFolder("command-line-batch");
  ASSERT_TRUE(CopyFileW(Wide(PathBesideTests("zarvik.exe")).c_str(), Wide(folder + "\\zarvik.exe").c_str(), FALSE));
  WriteItemFile(folder, "work.itm", "VerbBatch,recorded away\r\n");
  WriteItemFile(folder, "record.cmd", "zarvik.exe /list > during.csv\r\n");
  WriteItemFile(folder, "hide-while-recording.cmd",
                "@echo off\r\n"
                "rem Hides the windows that work.itm names, records the screen, shows them again.\r\n"
                "zarvik.exe /hide work.itm\r\n"
                "if errorlevel 3 exit /b 3\r\n"
                "if errorlevel 2 echo Some windows are still shown.\r\n"
                "call record.cmd\r\n"
                "zarvik.exe /show work.itm\r\n");
  Process cmd({.exePath = "C:\\windows\\system32\\cmd.exe",
               .arguments = {"/c", "hide-while-recording.cmd"},
               .workingFolder = folder});
  ASSERT_EQ(cmd.WaitForExit(std::chrono::seconds(60)), std::optional<DWORD>(0));
  const std::string during = ReadBytes(folder + "\\during.csv");
  EXPECT_NE(during.find("recorded away,VerbBatch," + HandleTextOf(named) + "," + ProcessTextOf(fixture) +
                        ",hidden by Zarvik\r\n"),
            std::string::npos)
      << during;
  EXPECT_NE(during.find("left alone,VerbBatch," + HandleTextOf(other) + "," + ProcessTextOf(fixture) + ",\r\n"),
            std::string::npos)
      << during;
  EXPECT_TRUE(StateOf(named).visible) << "shown again when the batch file ended";
  EXPECT_TRUE(StateOf(other).visible);
}

// Started with no standard handles by a program of a console, as from the command prompt, zarvik.exe writes
// to that console, through its Unicode output: a title in any script reaches it whole.
TEST(CommandLine, WithoutHandlesItWritesToTheConsoleOfItsCaller) {
  Fixture fixture({.windows = {{"Мир 🔴", "ConsoleShown", Mode::shown, true}}});
  // A console of the test's own, its standard handles kept for its report.
  const HANDLE standard[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                             GetStdHandle(STD_ERROR_HANDLE)};
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  std::vector<std::optional<DWORD>> codes;
  std::wstring shown;
  for (const char* verb : {"/?", "/list"}) {
    Process zarvik({.exePath = PathBesideTests("zarvik.exe"), .arguments = {verb}});
    codes.push_back(zarvik.WaitForExit());
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen, &info);
  shown.resize(static_cast<std::size_t>(info.dwSize.X) * (info.dwCursorPosition.Y + 1));
  DWORD read = 0;
  ReadConsoleOutputCharacterW(screen, shown.data(), static_cast<DWORD>(shown.size()), {0, 0}, &read);
  shown.resize(read);
  CloseHandle(screen);
  FreeConsole();
  SetStdHandle(STD_INPUT_HANDLE, standard[0]);
  SetStdHandle(STD_OUTPUT_HANDLE, standard[1]);
  SetStdHandle(STD_ERROR_HANDLE, standard[2]);
  EXPECT_EQ(codes, (std::vector<std::optional<DWORD>>{0, 0}));
  for (const std::string& text :
       {std::string("Usage: zarvik.exe [ITEMFILE]"), std::string("Title,Class,Handle,Process,State"),
        "Мир 🔴,ConsoleShown," + HandleTextOf(fixture.Windows()[0])}) {
    EXPECT_NE(shown.find(Wide(text)), std::wstring::npos) << text << " in\n" << Utf8(shown);
  }
}

}  // namespace
}  // namespace zarvik::e2e
