// The item-file reader on arbitrary bytes: the first byte seeds the chunk sizes, the rest is the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "items/item_file.h"
#include "window_texts.h"

namespace {

using zarvik::ItemLineReader;

// The lines read, each followed by a CR, which no line can hold: one string to compare, kept between
// inputs so that an input costs no allocation.
struct FlatLines : zarvik::ItemLineSink {
  void AppendToLine(std::string_view bytes) override { text.append(bytes); }
  void EndLine() override {
    text.push_back('\r');
    ++count;
    lineStart = text.size();
  }
  void DropLine() override { text.resize(lineStart); }
  void Clear() {
    text.clear();
    count = 0;
    lineStart = 0;
  }

  std::string text;
  std::size_t count = 0;
  std::size_t lineStart = 0;
};

void ReadAtOnce(std::string_view data, FlatLines& lines) {
  ItemLineReader reader;
  lines.Clear();
  reader.Feed(data, lines);
  reader.Finish(lines);
}

// Chunks of 0 to 8 bytes, so that CR and LF land in different chunks and empty reads occur.
void ReadInChunks(std::string_view data, std::uint32_t seed, FlatLines& lines) {
  ItemLineReader reader;
  lines.Clear();
  while (!data.empty()) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t size = std::min<std::size_t>(seed >> 16 & 7, data.size());
    reader.Feed(data.substr(0, size), lines);
    data.remove_prefix(size);
  }
  reader.Finish(lines);
}

bool HoldsLineBreakOrEnd(std::string_view text) { return text.find_first_of("\r\x1A") != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  static FlatLines atOnce, inChunks;
  static std::string record;
  const std::uint8_t seed = bytes[0];
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);

  ReadAtOnce(data, atOnce);
  ReadInChunks(data, seed, inChunks);
  if (inChunks.text != atOnce.text || inChunks.count != atOnce.count) __builtin_trap();
  // No line holds a CR or a 0x1A: the CRs are exactly the line ends.
  if (atOnce.text.find('\x1A') != std::string::npos ||
      static_cast<std::size_t>(std::count(atOnce.text.begin(), atOnce.text.end(), '\r')) != atOnce.count)
    __builtin_trap();

  // The data as a record: the class name before the seed's split point, the title after it.
  const std::size_t split = data.empty() ? 0 : seed % (data.size() + 1);
  const std::string_view className = data.substr(0, split);
  const std::string_view title = data.substr(split);
  if (!HoldsLineBreakOrEnd(className) && !HoldsLineBreakOrEnd(title)) {
    ReadInChunks(zarvik::ItemFileContents({zarvik::AnsiRecord(title, className, "00000000")}), seed, inChunks);
    record.assign(className).append(",").append(title).push_back('\r');
    if (inChunks.text != record || inChunks.count != 1) __builtin_trap();
  }
  return 0;
}
