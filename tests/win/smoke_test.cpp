/*
 * Checks that the session running the tests can create a window.
 */
#include <windows.h>
#include <gtest/gtest.h>
TEST(Smoke, CreatesAWindow) {
  HWND w = CreateWindowW(L"STATIC", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  DestroyWindow(w);
}
