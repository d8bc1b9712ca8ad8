#include "platform/handles_win.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zarvik {
namespace {

// A handle is still open while the system can tell its flags.
bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != 0;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(KernelHandle, TakesBothOfTheKernelsNoHandleValuesAsNone) {
  for (HANDLE none : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    SCOPED_TRACE(none == nullptr ? "null" : "INVALID_HANDLE_VALUE");
    KernelHandle owner(none);
    EXPECT_FALSE(owner);
    EXPECT_EQ(owner.Get(), nullptr);
    EXPECT_TRUE(owner.Close()) << "closing none closes nothing and fails nothing";
  }
  KernelHandle failed(
      CreateFileW(L"Z:\\no such folder\\no such file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(failed) << "CreateFileW's failure";
}

TEST(KernelHandle, ClosesItsHandleOnceWhenItGoesOrIsClosedOrMovedOnto) {
  HANDLE first = NewEvent(), second = NewEvent();
  ASSERT_TRUE(first && second);
  {
    KernelHandle owner(first);
    EXPECT_TRUE(owner);
    KernelHandle moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.Get(), first);
    EXPECT_TRUE(IsOpen(first)) << "a move closes nothing";
    moved = KernelHandle(second);
    EXPECT_FALSE(IsOpen(first)) << "the handle moved onto is closed";
    EXPECT_TRUE(IsOpen(second));
  }
  EXPECT_FALSE(IsOpen(second)) << "closed when its owner went";
  HANDLE third = NewEvent();
  KernelHandle owner(third);
  EXPECT_TRUE(owner.Close());
  EXPECT_FALSE(owner);
  EXPECT_FALSE(IsOpen(third));
}

TEST(FindHandle, EndsItsSearchAndTakesAFailedSearchAsNone) {
  wchar_t folder[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(folder, MAX_PATH), 0u);
  WIN32_FIND_DATAW found;
  FindHandle search(FindFirstFileW((std::wstring(folder) + L"\\*").c_str(), &found));
  ASSERT_TRUE(search);
  EXPECT_TRUE(search.Close()) << "FindClose took the search";
  FindHandle none(FindFirstFileW(L"Z:\\no such folder\\*", &found));
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace zarvik
