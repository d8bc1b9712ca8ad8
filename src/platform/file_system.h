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
  // The file's size when it was asked: a hint for the reader's buffers, since the file may still change.
  virtual std::uint64_t Size() = 0;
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
  // Only a file on a disk is opened; a pipe or a device under the path is refused.
  virtual std::unique_ptr<FileReader> OpenForReading(const std::string& path) = 0;
  // Replaces the file's contents, never losing the old ones: the bytes go to a new file in the same
  // folder first. A link is followed and stays a link; the file keeps its other names, attributes and
  // permissions. On failure the target is left as it was. A read-only target is refused.
  virtual void SaveFile(const std::string& path, std::string_view contents) = 0;
};

}  // namespace zarvik
