#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zarvik {

// Paths are UTF-8 throughout the program; the Win32 implementation converts them to UTF-16.
// Every failing operation throws EInOutError with the OS error number of the failed step.

class FileReader {
 public:
  virtual ~FileReader() = default;
  // Reads up to size bytes; returns 0 at the end of the file, which is where it ended when it was
  // opened: what is appended meanwhile is not read.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Closes the file; a failure to close is reported. The destructor closes silently if this was not called.
  virtual void Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True when a regular file (not a folder, not a device) exists under the path.
  virtual bool IsRegularFile(const std::string& path) = 0;
  // Only a file on a disk is opened: null when a pipe, a device or the console is under the path.
  virtual std::unique_ptr<FileReader> OpenForReading(const std::string& path) = 0;
  // Replaces the file's contents so that its name holds the old bytes or the new ones at every moment
  // (see SaveThroughSteps). A link is followed and stays a link; the file keeps its other names,
  // attributes and permissions. On failure the target is left as it was. A read-only target is refused.
  virtual void SaveFile(const std::string& path, std::string_view contents) = 0;
};

}  // namespace zarvik
