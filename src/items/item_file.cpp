#include "items/item_file.h"

namespace zarvik {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfData = '\x1A';
}  // namespace

void ItemLineReader::Feed(std::string_view bytes, ItemLineSink& lines) {
  if (ended_) return;
  // The LF of a CR LF can arrive at the start of the next chunk.
  if (afterCarriageReturn_ && !bytes.empty()) {
    afterCarriageReturn_ = false;
    if (bytes.front() == kLineFeed) bytes.remove_prefix(1);
  }
  while (!bytes.empty()) {
    const auto stop = bytes.find_first_of("\r\x1A");
    const std::string_view text = bytes.substr(0, stop);
    if (!text.empty()) {
      lines.AppendToLine(text);
      lineHasBytes_ = true;
    }
    if (stop == std::string_view::npos) return;
    if (bytes[stop] == kEndOfData) {
      ended_ = true;
      return;
    }
    lines.EndLine();
    lineHasBytes_ = false;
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
  if (lineHasBytes_) lines.EndLine();
  lineHasBytes_ = false;
  afterCarriageReturn_ = false;
  ended_ = true;
}

std::string ItemFileContents(const std::vector<WindowRecord>& records) {
  std::string contents;
  for (const WindowRecord& record : records) {
    if (!record.HasAnsiForms()) continue;
    contents += *record.className.ansi;
    contents += ',';
    contents += *record.title.ansi;
    contents += kCarriageReturn;
    contents += kLineFeed;
  }
  return contents;
}

std::string ItemFileLeftOutMessage(int leftOut) {
  return LeftOutCount(leftOut, "item file") + " for " + std::string(noAnsiFormReason);
}

}  // namespace zarvik
