#pragma once
#include <cstddef>
#include <string_view>

namespace zarvik {

// How a reader of text in one Windows code page cuts bytes into characters. 932, 936, 949 and 950 are the
// double-byte pages and 65001 is UTF-8; every other system code page of Windows has one byte a character.
class CodePage {
 public:
  explicit CodePage(unsigned id) : id_(id) {}
  unsigned Id() const { return id_; }
  bool IsDoubleByte() const;
  bool IsUtf8() const { return id_ == 65001; }
  bool IsLeadByte(unsigned char byte) const;
  // How many bytes the reader takes as the character that begins at `at`, at least one. A lead byte takes
  // the byte after it, whatever that is, as Windows' and Wine's conversions do; UTF-8 takes the
  // continuation bytes that a well-formed sequence may have there, and so never an ASCII byte.
  std::size_t CharacterLength(std::string_view bytes, std::size_t at) const;

  friend bool operator==(const CodePage&, const CodePage&) = default;

 private:
  unsigned id_;
};

// The code pages that a console may read a batch file in, besides the system's own ANSI and OEM pages:
// the Western, Central European and Cyrillic OEM and ANSI pages, the East Asian double-byte pages, UTF-8.
inline constexpr unsigned kConsoleCodePages[] = {437, 850, 852, 866, 1250, 1251, 1252, 932, 936, 949, 950, 65001};

}  // namespace zarvik
