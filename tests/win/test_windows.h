#pragma once
// Top-level windows of chosen classes and titles, made in the test's own thread, and owned by the test:
// a failed assertion that ends a test early still destroys them, so none is left to disturb the next.
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace zarvik {

struct WindowDestroyer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// A window of an ANSI class of that name, shown or hidden.
inline OwnedWindow MakeWindow(const char* className, const std::string& title, bool visible) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  return OwnedWindow(CreateWindowA(className, title.c_str(), WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 20, 20,
                                   nullptr, nullptr, nullptr, nullptr));
}

// A window of a Unicode class of that name whose title is set through the Unicode functions, so that it
// keeps characters outside the ANSI code page.
inline OwnedWindow MakeUnicodeWindow(const wchar_t* className, const std::wstring& title, bool visible) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return OwnedWindow(CreateWindowW(className, title.c_str(), WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 20, 20,
                                   nullptr, nullptr, nullptr, nullptr));
}

}  // namespace zarvik
