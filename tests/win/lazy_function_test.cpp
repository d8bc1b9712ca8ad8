/*
 * Checks that a library function is looked up on the first Get and not on construction, and that a
 * failed lookup gives null.
 */
#include "platform/lazy_function_win.h"

#include <mmsystem.h>
#include <wtsapi32.h>

#include <gtest/gtest.h>

namespace zarvik {
namespace {

// A library that neither the program nor these tests load otherwise.
TEST(LazyFunction, LoadsTheLibraryOnFirstUseAndGivesItsFunction) {
  ASSERT_EQ(GetModuleHandleW(L"wtsapi32.dll"), nullptr) << "the test needs a library that nothing has loaded yet";
  LazyFunction<decltype(WTSFreeMemory)> freeMemory(L"wtsapi32.dll", "WTSFreeMemory");
  EXPECT_EQ(GetModuleHandleW(L"wtsapi32.dll"), nullptr) << "loaded before its first use";
  auto* function = freeMemory.Get();
  HMODULE library = GetModuleHandleW(L"wtsapi32.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(function), reinterpret_cast<void*>(GetProcAddress(library, "WTSFreeMemory")));
  EXPECT_NE(function, nullptr);
  // A second Get must give the same pointer.
  EXPECT_EQ(freeMemory.Get(), function);
}

TEST(LazyFunction, AMissingLibraryOrFunctionGivesNoFunction) {
  LazyFunction<decltype(timeGetTime)> noLibrary(L"no_such_library_here.dll", "timeGetTime");
  EXPECT_EQ(noLibrary.Get(), nullptr);
  // Asked twice because the first failure must not change the later answer.
  EXPECT_EQ(noLibrary.Get(), nullptr);
  // kernel32 is loaded in every Windows process, so here only the search for the function can
  // fail.
  LazyFunction<decltype(timeGetTime)> noFunction(L"kernel32.dll", "NoSuchFunctionHere");
  EXPECT_EQ(noFunction.Get(), nullptr);
}

}  // namespace
}  // namespace zarvik
