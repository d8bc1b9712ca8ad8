#pragma once
#include <string>
#include <vector>

#include "platform/elevation.h"
#include "platform/file_system.h"
#include "platform/top_level_windows.h"

namespace zarvik {

// What the program works on, built by WinMain and handed to the main window: tests build their own.
struct ProgramContext {
  std::vector<std::string> arguments;  // the command line after the program's name, UTF-8
  FileSystem& files;
  TopLevelWindows& windows;
  Elevation& elevation;
};

}  // namespace zarvik
