#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "winlist/window_record.h"

namespace zarvik {

// The longest line that can name a window: a class name and a title of kWindowTextLimit UTF-16 units
// each, every unit at most 3 bytes in an ANSI code page (UTF-8, where a system has it as its ANSI code
// page; a double-byte one takes 2), and the comma.
inline constexpr std::size_t kLongestItemLine = 2 * kWindowTextLimit * 3 + 1;

// Takes the lines of item-file data as the reader finds them: a line's bytes may come in several pieces.
class ItemLineSink {
 public:
  virtual void AppendToLine(std::string_view bytes) = 0;
  virtual void EndLine() = 0;
  // The line being read has grown past kLongestItemLine: its bytes so far are forgotten, no more of
  // them come, and no EndLine follows for it.
  virtual void DropLine() = 0;

 protected:
  ~ItemLineSink() = default;
};

// Splits item-file data into lines: CR or CR LF ends a line, a lone LF is text, 0x1A ends the data,
// the last line needs no line end, empty lines stay, nothing is trimmed. A line longer than
// kLongestItemLine names no window and is dropped, so that no more than that of it is ever held. The
// reader holds no bytes itself.
class ItemLineReader {
 public:
  // Feeds the next bytes of the file; the lines go to the sink.
  void Feed(std::string_view bytes, ItemLineSink& lines);
  // The end of the file: a last line without a line end is ended.
  void Finish(ItemLineSink& lines);
  // True once the data has ended (0x1A read, or Finish called): further bytes are ignored.
  bool DataEnded() const { return ended_; }

 private:
  std::size_t lineLength_ = 0;  // the bytes of the line being read so far
  bool lineDropped_ = false;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

// The item file for these records, in their order: "<class>,<title>" CR LF each, in the texts' exact ANSI
// forms. A record without them is left out: its line would name other windows, or none.
std::string ItemFileContents(const std::vector<WindowRecord>& records);

// The error box's message when windows were left out of an item file: how many, and why.
std::string ItemFileLeftOutMessage(int leftOut);

}  // namespace zarvik
