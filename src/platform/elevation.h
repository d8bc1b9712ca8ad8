#pragma once

namespace zarvik {

// Whether the program runs elevated (as administrator), and starting it again so: the system keeps a
// program that is not from reaching the windows of one that is.
class Elevation {
 public:
  virtual ~Elevation() = default;
  virtual bool Elevated() = 0;
  // Starts the program again elevated, with the arguments this run received, exactly as it received
  // them, and in its current folder; true once the new run has started, false when the user declined
  // the system's prompt. A start that fails otherwise raises an Exception.
  virtual bool RelaunchElevated() = 0;
};

}  // namespace zarvik
