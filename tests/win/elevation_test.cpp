#include "platform/elevation_win.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/command_line_win.h"
#include "platform/errors.h"

namespace zarvik {
namespace {

// The shell's start answered as the case says, with what it was asked noted.
class AnsweredShell : public Win32Elevation {
 public:
  explicit AnsweredShell(DWORD error) : error_(error) {}
  std::wstring verb, file, parameters, directory;
  ULONG mask = 0;
  int calls = 0;

 protected:
  bool Execute(SHELLEXECUTEINFOW& info) override {
    ++calls;
    verb = info.lpVerb;
    file = info.lpFile;
    parameters = info.lpParameters;
    directory = info.lpDirectory;
    mask = info.fMask;
    SetLastError(error_);
    return error_ == ERROR_SUCCESS;
  }

 private:
  DWORD error_;
};

// The new run is this program, asked for through the "runas" verb, with this run's arguments as its
// command line holds them and in its folder; a declined prompt is no error, any other failure is one.
TEST(Win32Elevation, RelaunchesThisProgramWithItsArgumentsAndTellsADeclinedPromptFromAFailure) {
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  struct Case {
    const char* name;
    DWORD error;
    bool started;
    bool raises;
  } cases[] = {
      {"started", ERROR_SUCCESS, true, false},
      {"declined", ERROR_CANCELLED, false, false},
      {"failed", ERROR_FILE_NOT_FOUND, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsweredShell shell(c.error);
    if (c.raises) {
      try {
        shell.RelaunchElevated();
        ADD_FAILURE() << "no exception";
      } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Zarvik could not be started as administrator (system error 2)");
      }
    } else {
      EXPECT_EQ(shell.RelaunchElevated(), c.started);
    }
    EXPECT_EQ(shell.calls, 1);
    EXPECT_EQ(shell.verb, L"runas");
    EXPECT_EQ(shell.file, module);
    EXPECT_EQ(shell.parameters, std::wstring(CommandLineArguments(GetCommandLineW())));
    EXPECT_EQ(shell.directory, folder);
    EXPECT_TRUE(shell.mask & SEE_MASK_NOASYNC) << "returns once the new run has started";
    EXPECT_TRUE(shell.mask & SEE_MASK_FLAG_NO_UI) << "a failure goes to the program's own error box";
  }
}

// Wine gives a program started as usual an administrator's full token.
TEST(Win32Elevation, ReadsThisProcessAsElevatedUnderWinesFullToken) { EXPECT_TRUE(Win32Elevation().Elevated()); }

}  // namespace
}  // namespace zarvik
