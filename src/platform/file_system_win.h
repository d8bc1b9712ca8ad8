#pragma once
#include "platform/file_system.h"
#include "platform/save_steps.h"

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

// The steps of a save through the wide Win32 functions; paths in the \\?\ form.
class Win32SaveSteps : public SaveSteps {
 public:
  SaveTarget Locate(const std::wstring& path) override;
  void RefuseUnwritable(const SaveTarget& target) override;
  std::vector<std::wstring> TemporaryCandidates(const std::wstring& folder) override;
  void RemoveLeftover(const std::wstring& path) override;
  std::unique_ptr<SaveFileHandle> CreateNew(const std::wstring& path, std::uint32_t attributes) override;
  std::unique_ptr<SaveFileHandle> OpenExisting(const std::wstring& path) override;
  void Replace(const std::wstring& fresh, const std::wstring& target) override;
  bool PlaceNew(const std::wstring& fresh, const std::wstring& name) override;
  std::wstring CreateThroughLink(const std::wstring& link) override;
  void Remove(const std::wstring& path) override;
  std::uint32_t NameSeed() override;
};

}  // namespace zarvik
