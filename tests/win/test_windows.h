#pragma once
// Top-level windows of chosen classes and titles, made in the test's own thread, and owned by the test:
// a failed assertion that ends a test early still destroys them, so none is left to disturb the next.
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/text_win.h"

namespace zarvik {

struct WindowDestroyer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// A window of a Unicode class of that name (UTF-8), shown or hidden, titled (UTF-8) through the Unicode
// functions, so that it keeps characters outside the ANSI code page.
inline OwnedWindow MakeWindow(const std::string& className, const std::string& title, bool visible) {
  const std::wstring wideClass = Utf8ToWide(className);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = wideClass.c_str();
  RegisterClassW(&windowClass);
  return OwnedWindow(CreateWindowW(wideClass.c_str(), Utf8ToWide(title).c_str(), WS_POPUP | (visible ? WS_VISIBLE : 0),
                                   0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace zarvik
