#pragma once
// The clipboard, as the program writes it.
#include <windows.h>

#include <string_view>

namespace zarvik {

// Puts the text on the clipboard as Unicode text in place of what it held, the window its owner;
// throws Exception when the clipboard cannot be had (another program holding it open).
void SetClipboardText(HWND owner, std::u16string_view text);

}  // namespace zarvik
