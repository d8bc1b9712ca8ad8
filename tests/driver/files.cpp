#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <cstdlib>

#include "driver.h"

namespace zarvik::e2e {

void RunUnixProgram(const std::vector<std::string>& arguments) {
  std::string commandLine;
  for (const std::string& argument : arguments)
    commandLine += (commandLine.empty() ? "" : " ") + QuoteArgument(argument);
  if (!StartUnixProgram(L"Z:" + Wide(arguments.front()), Wide(commandLine)))
    throw std::runtime_error("cannot start " + arguments.front() + ": error " + std::to_string(GetLastError()));
}

namespace {

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // In a do-while loop, continue still evaluates the condition, so the search moves on to the
      // next entry.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      // DeleteFileW refuses a file that carries the read-only attribute.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      // An entry is tried as a file, then as an empty folder; what resists both, such as a folder
      // with contents, is descended into.
      if (!DeleteFileW(path.c_str()) && !RemoveDirectoryW(path.c_str())) RemoveTree(path);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

void RemoveFolder(const std::string& folder) { RemoveTree(L"\\\\?\\" + Wide(folder)); }

UnixSymbolicLink::UnixSymbolicLink(const std::string& link, const std::string& target) : link_(link) {
  RunUnixProgram({"/bin/ln", "-s", UnixPath(target), UnixPath(link)});
  if (!WaitUntil([&] { return GetFileAttributesW(Wide(link).c_str()) != INVALID_FILE_ATTRIBUTES; }))
    throw std::runtime_error("ln made no link " + link);
}

// DeleteFileW would remove the file the link names, and the link would stay.
UnixSymbolicLink::~UnixSymbolicLink() {
  try {
    RunUnixProgram({"/bin/rm", "-f", UnixPath(link_)});
    WaitUntil([&] { return GetFileAttributesW(Wide(link_).c_str()) == INVALID_FILE_ATTRIBUTES; });
  } catch (const std::runtime_error&) {
  }
}

namespace {

std::wstring ProbePath(const std::string& folder) { return Wide(folder + "\\immutable-probe"); }

// A new file can be made in the folder. The probe is removed when it is closed, unless the folder
// became immutable just then: the caller looks for it.
bool CanMakeFileIn(const std::string& folder) {
  HANDLE file =
      CreateFileW(ProbePath(folder).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void Chattr(const char* change, const std::string& folder, bool canMake) {
  RunUnixProgram({"/usr/bin/chattr", change, UnixPath(folder)});
  WaitUntil([&] { return CanMakeFileIn(folder) == canMake; }, milliseconds(3000));
}

}  // namespace

ImmutableFolder::ImmutableFolder(const std::string& folder) : folder_(folder) {
  if (GetFileAttributesW(L"Z:\\usr\\bin\\chattr") == INVALID_FILE_ATTRIBUTES) return;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Chattr("+i", folder_, false);
    made_ = !CanMakeFileIn(folder_);
    if (GetFileAttributesW(ProbePath(folder_).c_str()) == INVALID_FILE_ATTRIBUTES) return;
    // A probe was caught by the change: without it, once more.
    Chattr("-i", folder_, true);
    // The leftover probe has to go before the next attempt, or CREATE_NEW would fail because of
    // it.
    DeleteFileW(ProbePath(folder_).c_str());
    made_ = false;
  }
}

ImmutableFolder::~ImmutableFolder() {
  try {
    Chattr("-i", folder_, true);
  } catch (const std::runtime_error&) {
  }
}

FullDisk SmallFullDisk() {
  const char* root = std::getenv("ZARVIK_FULL_DISK");
  if (root && *root) return {root, {}};
  const char* missing = std::getenv("ZARVIK_NO_FULL_DISK");
  return {{},
          missing && *missing
              ? missing
              : "no small disk: ZARVIK_FULL_DISK is not set (scripts/test-tree.sh sets it from scripts/full-disk.sh)"};
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  HANDLE file =
      CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  BOOL known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!known) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
                      information.nNumberOfLinks};
}

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zarvik::e2e
