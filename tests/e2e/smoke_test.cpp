/*
 * Starts the program that lies beside the test executable, polls for its main window by exact
 * caption, posts it a close message and expects the process to end with code 0.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include <string>

static std::wstring SiblingPath(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

TEST(Startup, MainWindowAppearsAndClosesWithExitCodeZero) {
  std::wstring command = L"\"" + SiblingPath(L"zarvik.exe") + L"\"";
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND main = nullptr;
  // 200 polls of 50 ms give the window about 10 seconds.
  for (int i = 0; i < 200 && !main; ++i) {
    Sleep(50);
    main = FindWindowW(nullptr, L"Zarvik Ver 1.04");
  }
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  // Starts at 1, so a failed query cannot pass as exit code 0.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}
