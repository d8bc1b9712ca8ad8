#include "platform/top_level_windows_win.h"

#include "platform/forms_win.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

// The enumeration's callback: hands the window on; nothing it raises reaches the window system.
BOOL CALLBACK EnumWindowsProc(HWND window, LPARAM visit) {
  Guarded([&] { (*reinterpret_cast<const std::function<void(WindowHandle)>*>(visit))(HandleOf(window)); });
  return TRUE;
}

// One unit more than is kept, so that a surrogate pair at the limit shows as such and is left out whole.
WindowText TextOf(int (*read)(HWND, LPWSTR, int), HWND window) {
  wchar_t text[windowTextLimit + 2] = {};
  int length = read(window, text, static_cast<int>(std::size(text)));
  static const Win32AnsiCodePage ansi;
  return MakeWindowText(AsUtf16(std::wstring_view(text, static_cast<std::size_t>(length > 0 ? length : 0))), ansi);
}

}  // namespace

void Win32TopLevelWindows::Enumerate(const std::function<void(WindowHandle window)>& visit) {
  EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(&visit));
}

WindowText Win32TopLevelWindows::Title(WindowHandle window) {
  return TextOf([](HWND w, LPWSTR text, int size) { return GetWindowTextW(w, text, size); }, WindowOf(window));
}

WindowText Win32TopLevelWindows::ClassName(WindowHandle window) {
  return TextOf([](HWND w, LPWSTR text, int size) { return GetClassNameW(w, text, size); }, WindowOf(window));
}

void Win32TopLevelWindows::Hide(WindowHandle window) { ShowWindowAsync(WindowOf(window), SW_HIDE); }

// SW_SHOWNOACTIVATE restores a window that was minimized when it was hidden, as it should, but would
// also restore a maximized one: that one is shown as it is, maximized.
void Win32TopLevelWindows::Show(WindowHandle window) {
  HWND shown = WindowOf(window);
  ShowWindowAsync(shown, IsZoomed(shown) && !IsIconic(shown) ? SW_SHOWNA : SW_SHOWNOACTIVATE);
}

// lstrcmpA's comparison of the Unicode texts: the thread's locale, no flags; texts with ANSI forms keep the
// order lstrcmpA gives their bytes.
int Win32TopLevelWindows::Collate(std::u16string_view first, std::u16string_view second) const {
  const std::wstring_view a = AsWide(first), b = AsWide(second);
  return CompareStringW(GetThreadLocale(), 0, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) - CSTR_EQUAL;
}

}  // namespace zarvik
