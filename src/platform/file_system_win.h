#pragma once
#include "platform/file_system.h"

namespace zarvik {

// Files through the wide Win32 functions, with paths in the \\?\ form so that they may be longer than
// MAX_PATH. Error numbers are GetLastError()'s, passed on unchanged.
class Win32FileSystem : public FileSystem {
 public:
  bool IsRegularFile(const std::string& path) override;
  // Others may go on reading the file meanwhile; a writer elsewhere makes the open fail.
  std::unique_ptr<FileReader> OpenForReading(const std::string& path) override;
  void SaveFile(const std::string& path, std::string_view contents) override;
};

}  // namespace zarvik
