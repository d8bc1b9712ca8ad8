#pragma once
// Top-level windows of chosen classes and titles, made in the test's own thread.
#include <windows.h>

#include <string>

namespace zarvik {

// A window of an ANSI class of that name, shown or hidden; the caller destroys it.
inline HWND MakeWindow(const char* className, const std::string& title, bool visible) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  return CreateWindowA(className, title.c_str(), WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 20, 20, nullptr,
                       nullptr, nullptr, nullptr);
}

// A window of a Unicode class of that name whose title is set through the Unicode functions, so that it
// keeps characters outside the ANSI code page; the caller destroys it.
inline HWND MakeUnicodeWindow(const wchar_t* className, const std::wstring& title, bool visible) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return CreateWindowW(className, title.c_str(), WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 20, 20, nullptr,
                       nullptr, nullptr, nullptr);
}

}  // namespace zarvik
