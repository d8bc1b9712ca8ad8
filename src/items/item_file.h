#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "winlist/window_record.h"

namespace zarvik {

// Splits item-file data into lines: CR or CR LF ends a line, a lone LF is text, 0x1A ends the data,
// the last line needs no line end, empty lines stay, nothing is trimmed.
class ItemLineReader {
 public:
  // Feeds the next bytes of the file; complete lines go to lines.
  void Feed(std::string_view bytes, std::vector<std::string>& lines);
  // The end of the file: a last line without a line end goes to lines.
  void Finish(std::vector<std::string>& lines);
  // True once the data has ended (0x1A read, or Finish called): further bytes are ignored.
  bool DataEnded() const { return ended_; }

 private:
  std::string pending_;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

// The item file for these records, in their order: "<class>,<title>" CR LF each.
std::string ItemFileContents(const std::vector<WindowRecord>& records);

}  // namespace zarvik
