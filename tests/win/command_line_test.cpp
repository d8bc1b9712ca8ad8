#include "platform/command_line_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvik {
namespace {

TEST(CommandLine, SplitsAfterTheProgramNameByThePlatformsRules) {
  struct Case {
    const wchar_t* commandLine;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {L"zarvik.exe", {}},
      {L"\"C:\\Program Files\\zarvik.exe\"", {}},
      {L"zarvik.exe list.itm", {"list.itm"}},
      {L"zarvik.exe \"C:\\item files\\my list.itm\"", {"C:\\item files\\my list.itm"}},
      {L"zarvik.exe  first\tsecond   third", {"first", "second", "third"}},
      {L"zarvik.exe \"\"", {""}},
      {L"zarvik.exe ウィンドウ.itm", {"ウィンドウ.itm"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(test.commandLine)));
    EXPECT_EQ(SplitCommandLine(test.commandLine), test.arguments);
  }
}

}  // namespace
}  // namespace zarvik
