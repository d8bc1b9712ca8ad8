#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winlist/window_record.h"

namespace zarvik {

// Whether a byte is a lead byte of a double-byte character in the ANSI code page.
using LeadBytePredicate = std::function<bool(unsigned char)>;

struct BatchFile {
  std::string contents;  // one "Drusk <class> <title>" line per written record, CR LF each
  int leftOut = 0;       // records that cannot stand on one safe batch line
};

// One argument written so that cmd.exe and the C run-time give Drusk exactly the original text.
// Empty when the text cannot stand on a batch line: NUL, CR, LF, 0x1A, or a lead byte at the end or
// before a byte below 0x40, which is half a double-byte character.
std::optional<std::string> BatchArgument(std::string_view text, const LeadBytePredicate& isLeadByte);

BatchFile MakeBatchFile(const std::vector<WindowRecord>& records, const LeadBytePredicate& isLeadByte);

// The error box's message when records were left out of a batch file.
std::string BatchLeftOutMessage(int leftOut);

}  // namespace zarvik
