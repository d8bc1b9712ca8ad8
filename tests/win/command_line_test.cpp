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
      {L"", {}},
      {L"  zarvik.exe   ", {}},
      {L"zarvik.exe \"C:\\item files\\\" next", {"C:\\item files\\", "next"}},
      {L"zarvik.exe a\\\"b c\"d", {"a\\b cd"}},
      {L"zarvik.exe \"my \"list\" file\".itm", {"my list file.itm"}},
      {L"zarvik.exe \"unclosed list.itm", {"unclosed list.itm"}},
      {L"zarvik.exe first\x01second\nthird\x1f"
       L"fourth",
       {"first", "second", "third", "fourth"}},
      {L"\"C:\\Program Files\\zarvik.exe\"list.itm other", {"other"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(test.commandLine)));
    EXPECT_EQ(SplitCommandLine(test.commandLine), test.arguments);
  }
}

// What a relaunch passes on: the text after the program's name as it stands, which a new run started as
// "program" followed by it splits into the same arguments.
TEST(CommandLine, TheArgumentsStandAfterTheProgramNameAsReceived) {
  struct Case {
    const wchar_t* commandLine;
    const wchar_t* arguments;
  };
  const Case cases[] = {
      {L"zarvik.exe", L""},
      {L"  zarvik.exe   ", L""},
      {L"", L""},
      {L"zarvik.exe list.itm", L"list.itm"},
      {L"\"C:\\Program Files\\zarvik.exe\"  \"C:\\item files\\my list.itm\"  extra ",
       L"\"C:\\item files\\my list.itm\"  extra "},
      {L"zarvik.exe \"my \"list\" file\".itm", L"\"my \"list\" file\".itm"},
      {L"zarvik.exe a\\\"b c\"d", L"a\\\"b c\"d"},
      {L"zarvik.exe \"C:\\item files\\\" next", L"\"C:\\item files\\\" next"},
      {L"zarvik.exe \"unclosed list.itm", L"\"unclosed list.itm"},
      {L"\"C:\\Program Files\\zarvik.exe\"list.itm other", L"other"},
      {L"C:\\a\" b\"\\zarvik.exe\tウィンドウ.itm", L"ウィンドウ.itm"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(test.commandLine)));
    EXPECT_EQ(CommandLineArguments(test.commandLine), std::wstring_view(test.arguments));
    const std::wstring relaunched = L"\"C:\\Program Files\\zarvik.exe\" " + std::wstring(test.arguments);
    EXPECT_EQ(SplitCommandLine(relaunched.c_str()), SplitCommandLine(test.commandLine));
  }
}

}  // namespace
}  // namespace zarvik
