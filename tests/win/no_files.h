#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zarvik {

// A file system without files: a missing item file loads nothing.
class NoFiles : public FileSystem {
 public:
  bool IsRegularFile(const std::string&) override { return false; }
  std::unique_ptr<FileReader> OpenForReading(const std::string&) override { return nullptr; }
  void SaveFile(const std::string&, std::string_view) override {}
};

}  // namespace zarvik
