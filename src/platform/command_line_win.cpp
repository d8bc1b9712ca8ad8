/*
 * Splits a command line into words with one pointer that moves only forward, and converts them to
 * UTF-8 at the end.
 */
#include "platform/command_line_win.h"

#include "platform/text_win.h"

namespace zarvik {
namespace {

bool IsSeparator(wchar_t character) { return character <= L' '; }

}  // namespace

std::vector<std::string> SplitCommandLine(const wchar_t* commandLine) {
  std::vector<std::wstring> words;
  const wchar_t* at = commandLine;
  while (true) {
    while (*at && IsSeparator(*at)) ++at;
    if (!*at) break;
    // The word is added before its characters are read, so a bare "" still gives an empty
    // argument.
    std::wstring& word = words.emplace_back();
    bool quoted = false;
    for (; *at && (quoted || !IsSeparator(*at)); ++at) {
      if (*at == L'"') {
        quoted = !quoted;
      } else {
        word.push_back(*at);
      }
    }
  }
  std::vector<std::string> split;
  for (std::size_t index = 1; index < words.size(); ++index) split.push_back(WideToUtf8(words[index]));
  return split;
}

}  // namespace zarvik
