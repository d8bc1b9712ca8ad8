#include "platform/top_level_windows_win.h"

#include "platform/forms_win.h"

namespace zarvik {
namespace {

// The enumeration's callback: hands the window on; nothing it raises reaches the window system.
BOOL CALLBACK EnumWindowsProc(HWND window, LPARAM visit) {
  Guarded([&] { (*reinterpret_cast<const std::function<void(WindowHandle)>*>(visit))(HandleOf(window)); });
  return TRUE;
}

std::string TextOf(int (*read)(HWND, LPSTR, int), HWND window) {
  char text[256] = {};
  int length = read(window, text, 256);
  return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

}  // namespace

void Win32TopLevelWindows::Enumerate(const std::function<void(WindowHandle window)>& visit) {
  EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(&visit));
}

std::string Win32TopLevelWindows::Title(WindowHandle window) {
  return TextOf([](HWND w, LPSTR text, int size) { return GetWindowTextA(w, text, size); }, WindowOf(window));
}

std::string Win32TopLevelWindows::ClassName(WindowHandle window) {
  return TextOf([](HWND w, LPSTR text, int size) { return GetClassNameA(w, text, size); }, WindowOf(window));
}

void Win32TopLevelWindows::Hide(WindowHandle window) { ShowWindowAsync(WindowOf(window), SW_HIDE); }

// SW_SHOWNOACTIVATE restores a window that was minimized when it was hidden, as it should, but would
// also restore a maximized one: that one is shown as it is, maximized.
void Win32TopLevelWindows::Show(WindowHandle window) {
  HWND shown = WindowOf(window);
  ShowWindowAsync(shown, IsZoomed(shown) && !IsIconic(shown) ? SW_SHOWNA : SW_SHOWNOACTIVATE);
}

int Win32TopLevelWindows::Collate(const std::string& first, const std::string& second) const {
  return lstrcmpA(first.c_str(), second.c_str());
}

}  // namespace zarvik
