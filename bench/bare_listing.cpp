// The least any listing does, in a process of its own that owns none of the listed windows: enumerate the
// top-level windows and read each one's title and class name through the Unicode functions.
//   bare_listing [--window] [--class-once | --floor] RESULT
// With --window the enumeration runs on a thread that has a shown window of its own, as zarvik's does.
// With --class-once each distinct class name is read once, by its class atom, as zarvik.exe reads them;
// without it every window's class name is read with GetClassNameW. With --floor it reads what a listing
// must: each window's title and, of a window with a title, who it is (its process and thread, and its
// class atom) and each distinct class name once, by the atom.
// One unmeasured enumeration warms the process up; the next is timed, and "SECONDS WINDOWS" is written
// to RESULT.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

struct Enumeration {
  bool classOnce = false;
  bool mustRead = false;
  int windows = 0;
  std::unordered_map<ATOM, std::wstring> classNames;  // by class atom, for this enumeration only
};

BOOL CALLBACK ReadWindow(HWND window, LPARAM data) {
  auto& enumeration = *reinterpret_cast<Enumeration*>(data);
  wchar_t title[257], className[257];
  const int titleLength = GetWindowTextW(window, title, 257);
  if (enumeration.mustRead) {
    ++enumeration.windows;
    if (titleLength <= 0) return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
  }
  ATOM atom = enumeration.classOnce || enumeration.mustRead ? static_cast<ATOM>(GetClassWord(window, GCW_ATOM)) : 0;
  if (atom == 0 || !enumeration.classNames.count(atom)) {
    int length = GetClassNameW(window, className, 257);
    if (atom != 0) enumeration.classNames.emplace(atom, std::wstring(className, length > 0 ? length : 0));
  }
  if (!enumeration.mustRead) ++enumeration.windows;
  return TRUE;
}

int Enumerate(bool classOnce, bool mustRead) {
  Enumeration enumeration{classOnce, mustRead};
  EnumWindows(ReadWindow, reinterpret_cast<LPARAM>(&enumeration));
  return enumeration.windows;
}

void ShowOwnWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BareListingWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"BareListingWindow", L"Bare listing", WS_OVERLAPPEDWINDOW, 600, 0, 200, 100, nullptr,
                              nullptr, windowClass.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  bool withWindow = false, classOnce = false, mustRead = false;
  int argument = 1;
  for (; argument < argc - 1; ++argument) {
    if (std::strcmp(argv[argument], "--window") == 0) withWindow = true;
    else if (std::strcmp(argv[argument], "--class-once") == 0) classOnce = true;
    else if (std::strcmp(argv[argument], "--floor") == 0) mustRead = true;
    else break;
  }
  if (argument != argc - 1 || (classOnce && mustRead)) {
    std::fprintf(stderr, "usage: bare_listing [--window] [--class-once | --floor] RESULT\n");
    return 2;
  }
  if (withWindow) ShowOwnWindow();
  Enumerate(classOnce, mustRead);
  auto start = std::chrono::steady_clock::now();
  int windows = Enumerate(classOnce, mustRead);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::FILE* result = std::fopen(argv[argc - 1], "w");
  if (result == nullptr) return 1;
  std::fprintf(result, "%.9f %d\n", seconds, windows);
  return std::fclose(result) == 0 ? 0 : 1;
}
