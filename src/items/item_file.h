#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "winlist/window_record.h"

namespace zarvik {

// Takes the lines of item-file data as the reader finds them: a line's bytes may come in several pieces.
class ItemLineSink {
 public:
  virtual void AppendToLine(std::string_view bytes) = 0;
  virtual void EndLine() = 0;

 protected:
  ~ItemLineSink() = default;
};

// Splits item-file data into lines: CR or CR LF ends a line, a lone LF is text, 0x1A ends the data,
// the last line needs no line end, empty lines stay, nothing is trimmed. It holds no bytes itself.
class ItemLineReader {
 public:
  // Feeds the next bytes of the file; the lines go to the sink.
  void Feed(std::string_view bytes, ItemLineSink& lines);
  // The end of the file: a last line without a line end is ended.
  void Finish(ItemLineSink& lines);
  // True once the data has ended (0x1A read, or Finish called): further bytes are ignored.
  bool DataEnded() const { return ended_; }

 private:
  bool lineHasBytes_ = false;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

// The item file for these records, in their order: "<class>,<title>" CR LF each, in the texts' exact ANSI
// forms. A record without them is left out: its line would name other windows, or none.
std::string ItemFileContents(const std::vector<WindowRecord>& records);

// The error box's message when windows were left out of an item file: how many, and why.
std::string ItemFileLeftOutMessage(int leftOut);

}  // namespace zarvik
