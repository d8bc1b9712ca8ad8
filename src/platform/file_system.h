#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zarvik {

// Paths are UTF-8 throughout the program; the Win32 implementation converts them to UTF-16.
// Every failing operation throws EInOutError with the OS error number of the failed step.

class FileReader {
 public:
  virtual ~FileReader() = default;
  // Reads up to size bytes; returns 0 at the end of the file.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Closes the file; a failure to close is reported. The destructor closes silently if this was not called.
  virtual void Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True when a regular file (not a folder) exists under the path.
  virtual bool IsRegularFile(const std::string& path) = 0;
  virtual std::unique_ptr<FileReader> OpenForReading(const std::string& path) = 0;
  // Replaces the file's contents in one step: the bytes go to a new file in the same folder, which then
  // takes the target's place. On failure the target is left as it was. A read-only target is refused.
  virtual void SaveFile(const std::string& path, std::string_view contents) = 0;
};

}  // namespace zarvik
