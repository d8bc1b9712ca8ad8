// The application window lives as long as the test process, while every test builds its own forms:
// the system menu entries and the place a test leaves it with, and a quit message it leaves queued, are
// undone after each test, so that the next one finds the thread as the application made it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/application_win.h"

namespace zarvik {
namespace {

struct SavedEntry {
  MENUITEMINFOW info;
  std::wstring text;
};

class ApplicationWindowReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    Application.Initialize();
    entries_.clear();
    HMENU menu = GetSystemMenu(Application.Handle(), FALSE);
    for (int index = 0; index < GetMenuItemCount(menu); ++index) {
      SavedEntry entry{};
      wchar_t text[128] = {};
      entry.info.cbSize = sizeof(entry.info);
      entry.info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
      entry.info.dwTypeData = text;
      entry.info.cch = 128;
      GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &entry.info);
      entry.text = text;
      entries_.push_back(entry);
    }
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    // A test whose message loop ended through Terminate leaves its WM_QUIT queued, which would end the
    // next test's first modal loop (an error box) at once.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    HWND application = Application.Handle();
    if (IsIconic(application)) ShowWindow(application, SW_RESTORE);
    MoveWindow(application, Screen.Width() / 2, Screen.Height() / 2, 0, 0, FALSE);
    HMENU menu = GetSystemMenu(application, FALSE);
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    for (SavedEntry& entry : entries_) {
      entry.info.dwTypeData = entry.text.data();
      InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &entry.info);
    }
  }

  std::vector<SavedEntry> entries_;
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationWindowReset);
  return true;
}();

}  // namespace
}  // namespace zarvik
