// The batch writer on arbitrary class names and titles: the first byte picks the code page (bit 0) and
// where the rest splits into class name and title; the line written must run Drusk once with both texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "batch_line_models.h"
#include "items/batch_file.h"

namespace {

bool MayBeRefused(std::string_view text, const zarvik::LeadBytePredicate& isLeadByte) {
  for (unsigned char c : text) {
    if (c == 0 || c == '\r' || c == '\n' || c == 0x1A || isLeadByte(c)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const zarvik::LeadBytePredicate shiftJis = zarvik::model::IsShiftJisLeadByte;
  const zarvik::LeadBytePredicate singleByte = [](unsigned char) { return false; };
  const zarvik::LeadBytePredicate& isLeadByte = bytes[0] & 1 ? shiftJis : singleByte;
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const std::size_t split = (bytes[0] >> 1) % (data.size() + 1);
  const std::string className(data.substr(0, split));
  const std::string title(data.substr(split));

  const zarvik::BatchFile batch = zarvik::MakeBatchFile({{title, className, "00000000"}}, isLeadByte);
  if (batch.leftOut == 1) {
    if (!batch.contents.empty()) __builtin_trap();
    if (!MayBeRefused(className, isLeadByte) && !MayBeRefused(title, isLeadByte)) __builtin_trap();
    return 0;
  }
  if (batch.leftOut != 0) __builtin_trap();
  if (!zarvik::model::RunsDruskWith(batch.contents, className, title, isLeadByte)) __builtin_trap();
  return 0;
}
