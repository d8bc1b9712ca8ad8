#include "platform/command_line_win.h"

#include "platform/text_win.h"

namespace zarvik {
namespace {

bool IsSeparator(wchar_t character) { return character <= L' '; }

const wchar_t* SkipSeparators(const wchar_t* at) {
  while (*at && IsSeparator(*at)) ++at;
  return at;
}

// Reads the word that starts at at into word, and returns where it ends.
const wchar_t* ReadWord(const wchar_t* at, std::wstring& word) {
  bool quoted = false;
  for (; *at && (quoted || !IsSeparator(*at)); ++at) {
    if (*at == L'"') {
      quoted = !quoted;
    } else {
      word.push_back(*at);
    }
  }
  return at;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const wchar_t* commandLine) {
  std::vector<std::string> split;
  std::wstring word;
  const wchar_t* at = ReadWord(SkipSeparators(commandLine), word);
  while (*(at = SkipSeparators(at))) {
    word.clear();
    at = ReadWord(at, word);
    split.push_back(WideToUtf8(word));
  }
  return split;
}

std::wstring_view CommandLineArguments(const wchar_t* commandLine) {
  std::wstring name;
  return SkipSeparators(ReadWord(SkipSeparators(commandLine), name));
}

}  // namespace zarvik
