// The batch writer on arbitrary class names and titles: the first byte picks the system the file is
// written on and where the rest splits into class name and title. A written line must run Drusk alone
// under every code page cmd.exe may read it in, and with exactly the two texts under the console's, for
// Windows' cmd.exe and Wine's; a window left out must have a reason.
#include <cstdint>
#include <string>
#include <string_view>

#include "batch_line_models.h"
#include "items/batch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const auto& system = zarvik::model::kSystemCodePages[bytes[0] % std::size(zarvik::model::kSystemCodePages)];
  const zarvik::BatchEncoding encoding = zarvik::model::SystemEncoding(system[0], system[1]);
  static const auto readings = [] {
    std::vector<std::vector<zarvik::CodePage>> pages;
    for (const auto& [ansi, oem] : zarvik::model::kSystemCodePages)
      pages.push_back(zarvik::model::ReadingCodePages(zarvik::model::SystemEncoding(ansi, oem)));
    return pages;
  }();
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const std::size_t split = (bytes[0] / std::size(zarvik::model::kSystemCodePages)) % (data.size() + 1);
  const std::string className(data.substr(0, split));
  const std::string title(data.substr(split));

  const auto line = zarvik::BatchLine(className, title, encoding);
  if (const auto* why = std::get_if<zarvik::BatchRefusal>(&line)) {
    if (!zarvik::model::RefusalIsDue(*why, className, title, encoding)) __builtin_trap();
    return 0;
  }
  const std::string& contents = std::get<std::string>(line);
  if (contents.find("^\"") != std::string::npos) __builtin_trap();
  for (zarvik::model::Cmd cmd : {zarvik::model::Cmd::windows, zarvik::model::Cmd::wine}) {
    for (const zarvik::CodePage& page : readings[&system - zarvik::model::kSystemCodePages])
      if (!zarvik::model::RunsDruskAlone(contents, page, cmd)) __builtin_trap();
    const auto calls = zarvik::model::DruskCalls(contents, encoding, cmd);
    if (!calls || *calls != std::vector<std::vector<std::string>>{{className, title}}) __builtin_trap();
  }
  return 0;
}
