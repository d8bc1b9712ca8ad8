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

}  // namespace zarvik
