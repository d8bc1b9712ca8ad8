#include "platform/text_win.h"

#include <windows.h>

#include <algorithm>

namespace zarvik {
namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The flags that keep WideCharToMultiByte from putting in look-alikes: UTF-8 has none to put in, and
// takes neither this flag nor a used-default flag.
DWORD NoBestFit(UINT codePage) {
  // CP_ACP is only an alias and has to be resolved first: where the ANSI code page is UTF-8,
  // GetACP gives 65001 and the flags must be 0.
  if (codePage == CP_ACP) codePage = GetACP();
  return codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
}

// The text's bytes, and whether a character became the default character; empty when the conversion fails.
std::optional<AnsiCodePage::Converted> FromWide(UINT codePage, std::wstring_view text) {
  if (text.empty()) return AnsiCodePage::Converted{};
  const DWORD flags = NoBestFit(codePage);
  BOOL usedDefault = FALSE;
  // For UTF-8 the pointer must be null or the call fails, so usedDefault then stays FALSE.
  BOOL* usedDefaultFlag = flags ? &usedDefault : nullptr;
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, usedDefaultFlag);
  if (length == 0) return std::nullopt;
  AnsiCodePage::Converted converted{std::string(static_cast<std::size_t>(length), '\0')};
  WideCharToMultiByte(codePage, flags, text.data(), size, converted.bytes.data(), length, nullptr, usedDefaultFlag);
  converted.usedDefault = usedDefault;
  return converted;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }

std::string WideToUtf8(std::wstring_view text) {
  std::optional<AnsiCodePage::Converted> converted = FromWide(CP_UTF8, text);
  return converted ? std::move(converted->bytes) : std::string();
}

std::optional<AnsiCodePage::Converted> Win32AnsiCodePage::FromText(std::u16string_view text) const {
  return FromWide(CP_ACP, AsWide(text));
}

std::u16string Win32AnsiCodePage::ToText(std::string_view bytes) const {
  const std::wstring wide = ToWide(CP_ACP, bytes);
  return std::u16string(AsUtf16(wide));
}

void CopyToBuffer(std::wstring_view text, wchar_t* buffer, int size) {
  if (!buffer || size <= 0) return;
  std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
  // With size 4 and a text of two letters and a surrogate pair, length starts at 3 and the last
  // unit kept would be a lone high half, so only the two letters are copied.
  if (length < text.size() && length > 0 && IS_HIGH_SURROGATE(text[length - 1])) --length;
  text.copy(buffer, length);
  buffer[length] = L'\0';
}

std::vector<char16_t> UpperCaseTable() {
  constexpr wchar_t kFirstSurrogate = 0xD800, kPastSurrogates = 0xE000;
  std::vector<char16_t> table(0x10000);
  for (std::size_t unit = 0; unit < table.size(); ++unit) table[unit] = static_cast<char16_t>(unit);
  // Every unit but the surrogates in one call: the mapping is one unit for one, so the result lines up.
  std::wstring units;
  for (std::size_t unit = 0; unit < table.size(); ++unit) {
    if (unit < kFirstSurrogate || unit >= kPastSurrogates) units.push_back(static_cast<wchar_t>(unit));
  }
  std::wstring upper(units.size(), L'\0');
  int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, units.data(), static_cast<int>(units.size()),
                             upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length != static_cast<int>(units.size())) return table;
  for (std::size_t index = 0; index < units.size(); ++index) table[units[index]] = static_cast<char16_t>(upper[index]);
  return table;
}

std::string Utf8ToAnsi(std::string_view text) {
  std::optional<AnsiCodePage::Converted> converted = FromWide(CP_ACP, Utf8ToWide(text));
  return converted ? std::move(converted->bytes) : std::string();
}

std::optional<std::string> AnsiToOemExactly(std::string_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // The strict flag makes the measuring call return 0 for bytes that are invalid in the ANSI code
  // page, which ends the conversion here.
  const int wideLength = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wideLength == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wideLength);
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
  if (length == 0 || usedDefault) return std::nullopt;
  std::string oem(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, oem.data(), length, nullptr,
                      &usedDefault);
  // Comparing in UTF-16 catches a byte that was accepted without the default character but stands
  // for another character on the way back.
  if (usedDefault || ToWide(CP_OEMCP, oem) != wide) return std::nullopt;
  return oem;
}

}  // namespace zarvik
