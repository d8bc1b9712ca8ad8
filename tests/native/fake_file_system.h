#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace zarvik {

// Files held in memory, handed out in small reads, with a failure that can be set for each step.
class FakeFileSystem : public FileSystem {
 public:
  struct File {
    std::string contents;
    bool isFolder = false;
    std::optional<int> openError;
    std::optional<int> readErrorAfter;  // bytes delivered before a read fails with readError
    int readError = 0;
    std::optional<int> closeError;
    bool isDevice = false;     // a file on no disk: opening it gives no reader
    bool outOfMemory = false;  // reading it runs out of memory, as a huge file does
  };

  std::map<std::string, File> files;
  std::size_t readSize = 7;  // at most this many bytes a read, so lines cross reads
  int openCount = 0;
  int closeCount = 0;  // by Close or by the reader's destruction

  bool IsRegularFile(const std::string& path) override {
    auto found = files.find(path);
    return found != files.end() && !found->second.isFolder;
  }

  std::unique_ptr<FileReader> OpenForReading(const std::string& path) override {
    const File& file = files.at(path);
    if (file.openError) throw EInOutError(*file.openError);
    if (file.isDevice) return nullptr;
    ++openCount;
    return std::make_unique<Reader>(*this, file);
  }

  void SaveFile(const std::string& path, std::string_view contents) override {
    files[path].contents = std::string(contents);
  }

 private:
  class Reader : public FileReader {
   public:
    Reader(FakeFileSystem& owner, const File& file) : owner_(owner), file_(file) {}
    ~Reader() override {
      if (!closed_) ++owner_.closeCount;
    }

    std::size_t Read(char* buffer, std::size_t size) override {
      if (file_.outOfMemory) throw std::bad_alloc();
      std::size_t count = std::min({size, owner_.readSize, file_.contents.size() - at_});
      if (file_.readErrorAfter) {
        const std::size_t limit = static_cast<std::size_t>(*file_.readErrorAfter);
        if (at_ >= limit) throw EInOutError(file_.readError);
        count = std::min(count, limit - at_);
      }
      std::memcpy(buffer, file_.contents.data() + at_, count);
      at_ += count;
      return count;
    }

    void Close() override {
      closed_ = true;
      ++owner_.closeCount;
      if (file_.closeError) throw EInOutError(*file_.closeError);
    }

   private:
    FakeFileSystem& owner_;
    const File& file_;
    std::size_t at_ = 0;
    bool closed_ = false;
  };
};

}  // namespace zarvik
