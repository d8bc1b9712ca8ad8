#include "platform/command_line_win.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/text_win.h"

namespace zarvik {

std::vector<std::string> SplitCommandLine(const wchar_t* commandLine) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
  std::vector<std::string> split;
  if (!arguments) return split;
  for (int index = 1; index < count; ++index) split.push_back(WideToUtf8(arguments[index]));
  LocalFree(arguments);
  return split;
}

}  // namespace zarvik
