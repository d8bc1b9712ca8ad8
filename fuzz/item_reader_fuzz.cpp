// The item-file reader on arbitrary bytes: the first byte seeds the chunk sizes, the rest is the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "item_lines.h"
#include "items/item_file.h"
#include "window_texts.h"

namespace {

using zarvik::ItemLineReader;
using Lines = std::vector<std::string>;

Lines ReadAtOnce(std::string_view data) {
  ItemLineReader reader;
  zarvik::ItemLines lines;
  reader.Feed(data, lines);
  reader.Finish(lines);
  return lines.lines;
}

// Chunks of 0 to 8 bytes, so that CR and LF land in different chunks and empty reads occur.
Lines ReadInChunks(std::string_view data, std::uint32_t seed) {
  ItemLineReader reader;
  zarvik::ItemLines lines;
  while (!data.empty()) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t size = std::min<std::size_t>(seed >> 16 & 7, data.size());
    reader.Feed(data.substr(0, size), lines);
    data.remove_prefix(size);
  }
  reader.Finish(lines);
  return lines.lines;
}

bool HoldsLineBreakOrEnd(std::string_view text) { return text.find_first_of("\r\x1A") != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t seed = bytes[0];
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);

  const Lines lines = ReadAtOnce(data);
  if (ReadInChunks(data, seed) != lines) __builtin_trap();
  for (const std::string& line : lines) {
    if (HoldsLineBreakOrEnd(line)) __builtin_trap();
  }

  // The data as a record: the class name before the seed's split point, the title after it.
  const std::size_t split = data.empty() ? 0 : seed % (data.size() + 1);
  const std::string className(data.substr(0, split)), title(data.substr(split));
  if (!HoldsLineBreakOrEnd(className) && !HoldsLineBreakOrEnd(title)) {
    const Lines readBack = ReadInChunks(zarvik::ItemFileContents({zarvik::AnsiRecord(title, className, "00000000")}), seed);
    if (readBack != Lines{className + "," + title}) __builtin_trap();
  }
  return 0;
}
