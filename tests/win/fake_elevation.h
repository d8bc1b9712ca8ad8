#pragma once
#include "platform/elevation.h"

namespace zarvik {

// An elevation told what to answer, which notes each relaunch asked for and starts nothing.
class FakeElevation : public Elevation {
 public:
  bool elevated = false;
  bool declined = false;  // the user declines the system's prompt
  int relaunches = 0;

  bool Elevated() override { return elevated; }
  bool RelaunchElevated() override {
    ++relaunches;
    return !declined;
  }
};

}  // namespace zarvik
