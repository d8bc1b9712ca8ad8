#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/save_steps.h"

namespace zarvik {

// Folders of files in memory, with what makes a save take its other ways: second names, symbolic
// links, folders that let their files be changed but nothing be made, renamed or removed in them
// (chattr +i), files held by a program that shares all but their replacement.
class FakeSaveSteps : public SaveSteps {
 public:
  struct File {
    std::string bytes;
    std::uint32_t attributes = 0;
    int openCount = 0;
  };

  std::map<std::wstring, std::shared_ptr<File>> names;  // the names of a file with hard links share it
  std::map<std::wstring, std::wstring> links;           // a symbolic link and the path it names
  std::set<std::wstring> lockedFolders;                 // with their trailing backslash
  std::set<std::wstring> heldWithoutDeleteSharing;
  std::uint32_t seed = 0x4d2;

  static std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

  std::wstring Follow(const std::wstring& path) const {
    auto link = links.find(path);
    return link == links.end() ? path : link->second;
  }

  // The bytes under the name as a reader sees them, links followed; none when there is no file.
  std::optional<std::string> Read(const std::wstring& path) const {
    auto found = names.find(Follow(path));
    if (found == names.end()) return std::nullopt;
    return found->second->bytes;
  }

  std::vector<std::wstring> NamesIn(const std::wstring& folder) const {
    std::vector<std::wstring> found;
    for (const auto& [name, file] : names)
      if (FolderOf(name) == folder) found.push_back(name.substr(folder.size()));
    return found;
  }

  SaveTarget Locate(const std::wstring& path) override {
    const std::wstring followed = Follow(path);
    auto found = names.find(followed);
    if (found == names.end()) return SaveTarget{path};
    return SaveTarget{followed, true, found->second->attributes, LinksOf(found->second)};
  }

  void RefuseUnwritable(const SaveTarget& target) override {
    if (target.attributes & 0x1) throw EInOutError(5);
  }

  // Symbolic links are listed too, as a folder's entries.
  std::vector<std::wstring> TemporaryCandidates(const std::wstring& folder) override {
    std::vector<std::wstring> found = NamesIn(folder);
    for (const auto& [link, target] : links)
      if (FolderOf(link) == folder) found.push_back(link.substr(folder.size()));
    return found;
  }

  void RemoveLeftover(const std::wstring& path) override {
    auto found = names.find(path);  // a symbolic link is not followed: it is no file here
    if (found == names.end() || lockedFolders.count(FolderOf(path))) return;
    const File& file = *found->second;
    if (file.openCount == 0 && LinksOf(found->second) == 1 && file.bytes.ends_with(kSaveTemporaryMark))
      names.erase(found);
  }

  std::unique_ptr<SaveFileHandle> CreateNew(const std::wstring& path, std::uint32_t attributes) override {
    RefuseInLockedFolder(path);
    if (names.count(path) || links.count(path)) throw EInOutError(kErrorFileExists);
    auto file = std::make_shared<File>();
    file->attributes = attributes;
    names[path] = file;
    return std::make_unique<Handle>(file);
  }

  std::unique_ptr<SaveFileHandle> OpenExisting(const std::wstring& path) override {
    auto found = names.find(Follow(path));
    if (found == names.end()) throw EInOutError(2);
    return std::make_unique<Handle>(found->second);
  }

  void Replace(const std::wstring& fresh, const std::wstring& target) override {
    RefuseInLockedFolder(target);
    if (heldWithoutDeleteSharing.count(target)) throw EInOutError(32);
    names[target] = names.at(fresh);
    names.erase(fresh);
  }

  bool PlaceNew(const std::wstring& fresh, const std::wstring& name) override {
    RefuseInLockedFolder(name);
    if (names.count(name) || links.count(name)) return false;
    names[name] = names.at(fresh);
    return true;
  }

  std::wstring CreateThroughLink(const std::wstring& link) override {
    const std::wstring target = links.at(link);
    RefuseInLockedFolder(target);
    names[target] = std::make_shared<File>();
    return target;
  }

  void Remove(const std::wstring& path) override {
    if (!lockedFolders.count(FolderOf(path))) names.erase(path);
  }

  std::uint32_t NameSeed() override { return seed; }

 private:
  class Handle : public SaveFileHandle {
   public:
    explicit Handle(std::shared_ptr<File> file) : file_(std::move(file)) { ++file_->openCount; }
    ~Handle() override {
      if (!closed_) --file_->openCount;
    }
    std::string ReadAll() override { return file_->bytes; }
    void WriteAll(std::string_view bytes) override { file_->bytes = std::string(bytes); }
    void WriteMark(std::uint64_t offset) override {
      file_->bytes.resize(std::max<std::size_t>(file_->bytes.size(), offset));
      file_->bytes.replace(offset, kSaveTemporaryMark.size(), kSaveTemporaryMark);
    }
    void Close() override {
      closed_ = true;
      --file_->openCount;
    }

   private:
    std::shared_ptr<File> file_;
    bool closed_ = false;
  };

  void RefuseInLockedFolder(const std::wstring& path) const {
    if (lockedFolders.count(FolderOf(path))) throw EInOutError(5);
  }

  std::uint32_t LinksOf(const std::shared_ptr<File>& file) const {
    std::uint32_t count = 0;
    for (const auto& [name, other] : names) count += other == file;
    return count;
  }
};

}  // namespace zarvik
