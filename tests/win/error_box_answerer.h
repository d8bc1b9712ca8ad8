#pragma once
// Answers the application's error box on the thread that shows it: a thread of its own waits for the box,
// keeps its text and caption and presses OK, so that the modal box does not stop the test.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "forms/application_win.h"

namespace zarvik {

class ErrorBoxAnswerer {
 public:
  // Watches the calling thread's windows.
  ErrorBoxAnswerer() : thread_(GetCurrentThreadId()), answerer_([this] { Answer(); }) {}
  ~ErrorBoxAnswerer() { Join(); }

  // Waits until the box has been answered, or the watcher gave up; then Text and Caption hold what it showed.
  void Join() {
    if (answerer_.joinable()) answerer_.join();
  }
  // Stops watching once no box is to come, and waits for the watcher as Join does.
  void GiveUp() {
    givenUp_ = true;
    Join();
  }

  std::wstring Text;
  std::wstring Caption;

 private:
  void Answer() {
    for (int attempt = 0; attempt < 400 && !givenUp_; ++attempt) {
      HWND box = nullptr;
      EnumThreadWindows(
          thread_,
          [](HWND window, LPARAM found) CALLBACK -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) != L"#32770") return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&box));
      if (box && IsWindowVisible(box) && GetWindow(box, GW_OWNER) == Application.Handle()) {
        wchar_t text[256] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 256);
        Text = text;
        GetWindowTextW(box, text, 256);
        Caption = text;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(25);
    }
  }

  DWORD thread_;
  std::atomic<bool> givenUp_ = false;
  std::thread answerer_;
};

}  // namespace zarvik
