#include "items/code_page.h"

namespace zarvik {

bool CodePage::IsDoubleByte() const { return id_ == 932 || id_ == 936 || id_ == 949 || id_ == 950; }

bool CodePage::IsLeadByte(unsigned char byte) const {
  switch (id_) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
  }
}

namespace {

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The maximal part of a well-formed UTF-8 sequence that begins at `at`: the lead byte with as many of the
// continuation bytes it needs as follow, each in the range that its place allows (no overlong forms, no
// surrogates, nothing above U+10FFFF). A byte that cannot begin a sequence stands alone.
std::size_t Utf8Length(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t needed = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  std::size_t length = 1;
  for (; length <= needed && at + length < bytes.size(); ++length) {
    const auto next = static_cast<unsigned char>(bytes[at + length]);
    const bool fits = length == 1 ? next >= low && next <= high : IsContinuation(next);
    if (!fits) break;
  }
  return length;
}

}  // namespace

std::size_t CodePage::CharacterLength(std::string_view bytes, std::size_t at) const {
  if (IsUtf8()) return Utf8Length(bytes, at);
  return IsLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() ? 2 : 1;
}

}  // namespace zarvik
