// The least any listing does, in a process of its own that owns none of the listed windows: enumerate the
// top-level windows and read each one's title and class name through the Unicode functions, as zarvik.exe
// does.
//   bare_listing [--window] RESULT
// With --window the enumeration runs on a thread that has a shown window of its own, as zarvik's does.
// One unmeasured enumeration warms the process up; the next is timed, and "SECONDS WINDOWS" is written
// to RESULT.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

BOOL CALLBACK ReadWindow(HWND window, LPARAM count) {
  wchar_t title[257], className[257];
  GetWindowTextW(window, title, 257);
  GetClassNameW(window, className, 257);
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int Enumerate() {
  int windows = 0;
  EnumWindows(ReadWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void ShowOwnWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BareListingWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"BareListingWindow", L"Bare listing", WS_OVERLAPPEDWINDOW, 600, 0, 200, 100,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  bool withWindow = argc == 3 && std::strcmp(argv[1], "--window") == 0;
  if (argc != (withWindow ? 3 : 2)) {
    std::fprintf(stderr, "usage: bare_listing [--window] RESULT\n");
    return 2;
  }
  if (withWindow) ShowOwnWindow();
  Enumerate();
  auto start = std::chrono::steady_clock::now();
  int windows = Enumerate();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::FILE* result = std::fopen(argv[argc - 1], "w");
  if (result == nullptr) return 1;
  std::fprintf(result, "%.9f %d\n", seconds, windows);
  return std::fclose(result) == 0 ? 0 : 1;
}
