#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zarvik {

// The program's own texts are UTF-8; the wide window functions take UTF-16.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Window titles and class names are bytes in the ANSI code page; shown in Unicode windows they go
// through the same code page, so they read back unchanged through the "A" functions.
std::wstring AnsiToWide(std::string_view text);

// The text into a buffer of size characters that someone else gave (a control's notification, which may
// come from a reader in another process): cut to fit at a character boundary, never between the two
// halves of a surrogate pair, and always terminated. Nothing is written when there is no room at all.
void CopyToBuffer(std::wstring_view text, wchar_t* buffer, int size);

// The program's own text for an "A" function, such as a menu caption given to InsertMenuItemA.
std::string Utf8ToAnsi(std::string_view text);

// The ANSI text in the OEM code page with every character at its exact place: no best-fit character, no
// default character, and converting back gives the same characters. Empty when a character has no place
// there.
std::optional<std::string> AnsiToOemExactly(std::string_view text);

}  // namespace zarvik
