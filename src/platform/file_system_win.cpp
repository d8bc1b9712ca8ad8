#include "platform/file_system_win.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "platform/errors.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

// Owns a file handle; closing reports its error only through Close().
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (IsOpen()) CloseHandle(handle_);
  }

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

  // Throws EInOutError when the system refuses the close; the handle is gone either way.
  void Close() {
    HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) throw EInOutError(static_cast<int>(GetLastError()));
  }

 private:
  HANDLE handle_;
};

[[noreturn]] void ThrowLastError() { throw EInOutError(static_cast<int>(GetLastError())); }

// The folder part of a path, with its trailing separator ("" for a bare name).
std::wstring FolderOf(const std::wstring& path) {
  std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

class Win32FileReader : public FileReader {
 public:
  explicit Win32FileReader(HANDLE handle) : file_(handle) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD read = 0;
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(file_.Get(), buffer, wanted, &read, nullptr)) ThrowLastError();
    return read;
  }

  void Close() override { file_.Close(); }

 private:
  FileHandle file_;
};

void WriteAll(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, contents.data(), chunk, &written, nullptr)) ThrowLastError();
    contents.remove_prefix(written);
  }
}

// A new file beside the target, under a name nobody else holds; the path goes to tempPath.
HANDLE CreateTemporaryBeside(const std::wstring& target, DWORD attributes, std::wstring& tempPath) {
  LARGE_INTEGER stamp;
  QueryPerformanceCounter(&stamp);
  const std::wstring folder = FolderOf(target);
  for (unsigned attempt = 0;; ++attempt) {
    wchar_t name[64];
    std::swprintf(name, 64, L"~zv%lx%llx%x.tmp", GetCurrentProcessId(),
                  static_cast<unsigned long long>(stamp.QuadPart), attempt);
    tempPath = folder + name;
    HANDLE file = CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
}

// Virus scanners and indexers open a freshly written file for a moment; the replace then fails with
// a sharing violation or access denied, and succeeds when tried again shortly after.
bool ReplaceWithRetries(const std::wstring& source, const std::wstring& target) {
  constexpr int attempts = 10;
  constexpr DWORD pauseMs = 50;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == attempts) {
      SetLastError(error);
      return false;
    }
    Sleep(pauseMs);
  }
}

// Before anything is written, an existing target that could not be opened for writing (read-only, a
// folder, held open by another program without sharing) is refused with the error of that open. The
// attribute is checked first: Wine run as root opens read-only files for writing.
void RefuseUnwritable(const std::wstring& target, DWORD attributes) {
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) throw EInOutError(ERROR_ACCESS_DENIED);
  HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) ThrowLastError();
  CloseHandle(probe);
}

}  // namespace

bool Win32FileSystem::IsRegularFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::unique_ptr<FileReader> Win32FileSystem::OpenForReading(const std::string& path) {
  HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) ThrowLastError();
  return std::make_unique<Win32FileReader>(file);
}

// Emptying the target and writing into it would lose the user's file whenever the disk fills or the
// write fails half-way. The bytes go to a new file beside it instead, which replaces the target only
// once all of them are on the disk; until then the old file stays whole.
void Win32FileSystem::SaveFile(const std::string& path, std::string_view contents) {
  const std::wstring target = Utf8ToWide(path);
  DWORD existing = GetFileAttributesW(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES) RefuseUnwritable(target, existing);
  // A hidden or system file stays so after the replace.
  DWORD kept = existing == INVALID_FILE_ATTRIBUTES ? 0 : existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

  std::wstring tempPath;
  HANDLE created = CreateTemporaryBeside(target, kept ? kept : FILE_ATTRIBUTE_NORMAL, tempPath);
  if (created == INVALID_HANDLE_VALUE) ThrowLastError();
  try {
    FileHandle temp(created);
    WriteAll(temp.Get(), contents);
    if (!FlushFileBuffers(temp.Get())) ThrowLastError();
    temp.Close();
    if (!ReplaceWithRetries(tempPath, target)) ThrowLastError();
  } catch (...) {
    DeleteFileW(tempPath.c_str());
    throw;
  }
}

}  // namespace zarvik
