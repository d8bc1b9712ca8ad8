#include "items/item_file.h"

#include <cstring>

namespace zarvik {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfData = '\x1A';
// Where the first CR or 0x1A stands, or npos. Two memchr calls cost a fraction of find_first_of, which
// searches its set of bytes once for every byte it passes.
std::size_t FindLineStop(std::string_view bytes) {
  const void* carriageReturn = std::memchr(bytes.data(), kCarriageReturn, bytes.size());
  const std::size_t end =
      carriageReturn ? static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - bytes.data()) : bytes.size();
  const void* endOfData = std::memchr(bytes.data(), kEndOfData, end);
  if (endOfData) return static_cast<std::size_t>(static_cast<const char*>(endOfData) - bytes.data());
  return carriageReturn ? end : std::string_view::npos;
}

}  // namespace

void ItemLineReader::Feed(std::string_view bytes, ItemLineSink& lines) {
  if (ended_) return;
  // The LF of a CR LF can arrive at the start of the next chunk.
  if (afterCarriageReturn_ && !bytes.empty()) {
    afterCarriageReturn_ = false;
    if (bytes.front() == kLineFeed) bytes.remove_prefix(1);
  }
  while (!bytes.empty()) {
    const std::size_t stop = FindLineStop(bytes);
    const std::string_view text = bytes.substr(0, stop);
    if (!text.empty() && !lineDropped_) {
      if (text.size() > kLongestItemLine - lineLength_) {
        if (lineLength_ > 0) lines.DropLine();
        lineDropped_ = true;
      } else {
        lines.AppendToLine(text);
        lineLength_ += text.size();
      }
    }
    if (stop == std::string_view::npos) return;
    if (bytes[stop] == kEndOfData) {
      ended_ = true;
      return;
    }
    if (!lineDropped_) lines.EndLine();
    lineLength_ = 0;
    lineDropped_ = false;
    bytes.remove_prefix(stop + 1);
    if (bytes.empty()) {
      afterCarriageReturn_ = true;
    } else if (bytes.front() == kLineFeed) {
      bytes.remove_prefix(1);
    }
  }
}

void ItemLineReader::Finish(ItemLineSink& lines) {
  // Only a line that holds bytes can be without a line end; an empty one would be an invention.
  if (lineLength_ > 0 && !lineDropped_) lines.EndLine();
  lineLength_ = 0;
  lineDropped_ = false;
  afterCarriageReturn_ = false;
  ended_ = true;
}

std::string ItemFileContents(const std::vector<WindowRecord>& records) {
  std::string contents;
  for (const WindowRecord& record : records) {
    if (!record.HasAnsiForms()) continue;
    contents += *record.className.Ansi();
    contents += ',';
    contents += *record.title.Ansi();
    contents += kCarriageReturn;
    contents += kLineFeed;
  }
  return contents;
}

std::string ItemFileLeftOutMessage(int leftOut) {
  return LeftOutCount(leftOut, "item file") + " for " + std::string(kNoAnsiFormReason);
}

}  // namespace zarvik
