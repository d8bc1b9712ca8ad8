// The batch writer on arbitrary class names and titles: the first byte picks the system the file is
// written on and where the rest splits into class name and title. A written line must run Drusk alone
// under every code page cmd.exe may read it in, and with exactly the two texts under the console's;
// a window left out must have a reason.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "batch_line_models.h"
#include "items/batch_file.h"

namespace {

using zarvik::BatchRefusal;

// The ANSI and OEM code pages of the systems.
constexpr unsigned systems[][2] = {{932, 932},   {1252, 437}, {1252, 850},  {1250, 852}, {1251, 866},
                                   {936, 936},   {949, 949},  {950, 950},   {65001, 65001}, {1252, 1252},
                                   {1251, 1251}, {437, 437}};

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
}

bool HasAsciiAfterNonAscii(std::string_view text) {
  for (std::size_t at = 1; at < text.size(); ++at)
    if (static_cast<unsigned char>(text[at - 1]) >= 0x80 && static_cast<unsigned char>(text[at]) < 0x80) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const unsigned* system = systems[bytes[0] % std::size(systems)];
  const zarvik::BatchEncoding encoding = zarvik::model::SystemEncoding(system[0], system[1]);
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const std::size_t split = (bytes[0] / std::size(systems)) % (data.size() + 1);
  const std::string className(data.substr(0, split));
  const std::string title(data.substr(split));
  const auto inConsole = [&](std::string_view text) { return zarvik::model::Convert(text, system[0], system[1]); };

  const auto line = zarvik::BatchLine(className, title, encoding);
  if (const auto* why = std::get_if<BatchRefusal>(&line)) {
    switch (*why) {
      case BatchRefusal::controlCharacter:
        if (!HasControlByte(className) && !HasControlByte(title)) __builtin_trap();
        break;
      case BatchRefusal::notInConsoleCodePage:
        if (inConsole(className) && inConsole(title)) __builtin_trap();
        break;
      case BatchRefusal::halfCharacter:
        if (!encoding.console.IsDoubleByte()) __builtin_trap();
        break;
      case BatchRefusal::unsafeInSomeCodePage:
        if (!HasAsciiAfterNonAscii(*inConsole(className)) && !HasAsciiAfterNonAscii(*inConsole(title))) __builtin_trap();
        break;
    }
    return 0;
  }
  const std::string& contents = std::get<std::string>(line);
  for (const zarvik::CodePage& page : zarvik::model::ReadingCodePages(encoding))
    if (!zarvik::model::RunsDruskAlone(contents, page)) __builtin_trap();
  const auto calls = zarvik::model::DruskCalls(contents, encoding);
  if (!calls || *calls != std::vector<std::vector<std::string>>{{className, title}}) __builtin_trap();
  return 0;
}
