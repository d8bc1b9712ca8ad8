#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_text.h"

namespace zarvik {

// The program's own texts are UTF-8; the wide window functions take UTF-16.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// A window text for the Unicode functions, and back: on Windows both types are UTF-16 units. A view is
// only handed to the system's functions or copied whole, never read unit by unit as the other type.
inline std::wstring_view AsWide(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
inline std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The system's ANSI code page through WideCharToMultiByte without best fit, and MultiByteToWideChar.
class Win32AnsiCodePage : public AnsiCodePage {
 public:
  std::optional<Converted> FromText(std::u16string_view text) const override;
  std::u16string ToText(std::string_view bytes) const override;
};

// The text into a buffer of size characters that someone else gave (a control's notification, which may
// come from a reader in another process): cut to fit at a character boundary, never between the two
// halves of a surrogate pair, and always terminated. Nothing is written when there is no room at all.
void CopyToBuffer(std::wstring_view text, wchar_t* buffer, int size);

// The upper case of each of the 65,536 UTF-16 units as the system's comparison that ignores case maps it
// (the invariant locale's), the unit itself where it has none; the surrogates stand for themselves.
std::vector<char16_t> UpperCaseTable();

// The program's own text for an "A" function, such as a menu caption given to InsertMenuItemA: a
// character the ANSI code page lacks becomes its default character, never a look-alike.
std::string Utf8ToAnsi(std::string_view text);

// The ANSI text in the OEM code page with every character at its exact place: no best-fit character, no
// default character, and converting back gives the same characters. Empty when a character has no place
// there.
std::optional<std::string> AnsiToOemExactly(std::string_view text);

}  // namespace zarvik
