// Every end-to-end test starts and ends with no modifier key held down.
#include <gtest/gtest.h>

#include "driver.h"

namespace zarvik::e2e {
namespace {

class HeldKeysReleaser : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ReleaseHeldKeys(); }
  void OnTestEnd(const ::testing::TestInfo&) override { ReleaseHeldKeys(); }
};

[[maybe_unused]] const bool kReleaserAdded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new HeldKeysReleaser);
  return true;
}();

}  // namespace
}  // namespace zarvik::e2e
