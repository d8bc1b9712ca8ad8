/*
 * Runs SplitCommandLine over a table of wide command lines and compares the UTF-8 arguments it
 * returns, program name left out, tracing the command line of a row that fails.
 */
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
  // A backslash is an ordinary character here, so a quote after it still opens or closes quoting:
  // a\"b c"d yields a\b cd. The last control-character literal is split before "fourth", or its f
  // would be read as another hex digit.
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
      {L"zarvik.exe first\x01second\nthird\x1f" L"fourth", {"first", "second", "third", "fourth"}},
      {L"\"C:\\Program Files\\zarvik.exe\"list.itm other", {"other"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(test.commandLine)));
    EXPECT_EQ(SplitCommandLine(test.commandLine), test.arguments);
  }
}

}  // namespace
}  // namespace zarvik
