#include "platform/file_system_win.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

[[noreturn]] void ThrowError(DWORD error) { throw EInOutError(static_cast<int>(error)); }
[[noreturn]] void ThrowLastError() { ThrowError(GetLastError()); }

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
    if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) ThrowLastError();
  }

 private:
  HANDLE handle_;
};

// The path in the \\?\ form, which the wide file functions take beyond MAX_PATH characters. It must be
// absolute and hold neither "." nor ".." nor forward slashes, which GetFullPathNameW sees to. Device
// paths (\\.\pipe\..., and names such as NUL, which GetFullPathNameW gives as \\.\NUL) stay as they are.
std::wstring LongPath(const std::string& path) {
  const std::wstring wide = Utf8ToWide(path);
  if (wide.empty()) return wide;
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(size);
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The folder part of a path, with its trailing separator.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

void WriteAll(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, contents.data(), chunk, &written, nullptr)) ThrowLastError();
    contents.remove_prefix(written);
  }
}

void SeekToStart(HANDLE file) {
  if (!SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) ThrowLastError();
}

// Copies from the current position of source to the end, into target at its current position.
void CopyRest(HANDLE source, HANDLE target) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) ThrowLastError();
    if (read == 0) return;
    WriteAll(target, std::string_view(buffer.data(), read));
  }
}

// Ends the file at the current position and has its bytes on the disk.
void EndAndFlush(HANDLE file) {
  if (!SetEndOfFile(file) || !FlushFileBuffers(file)) ThrowLastError();
}

// A new file in the folder under a short name of its own (8.3, so that a path near MAX_PATH stays
// within it), removed again on destruction unless Release() says it has gone elsewhere or must stay.
class TemporaryFile {
 public:
  TemporaryFile(const std::wstring& folder, DWORD attributes) : file_(CreateBeside(folder, attributes, path_)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    try {
      file_.Close();
    } catch (const EInOutError&) {
    }
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }

  HANDLE Handle() const { return file_.Get(); }
  const std::wstring& Path() const { return path_; }
  void Close() { file_.Close(); }
  // The file is no longer this object's to remove: it has taken another name, or it must stay.
  void Release() { path_.clear(); }

 private:
  static HANDLE CreateBeside(const std::wstring& folder, DWORD attributes, std::wstring& path) {
    const DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 8);
    for (DWORD attempt = 0;; ++attempt) {
      wchar_t name[16];
      std::swprintf(name, 16, L"~zv%05lx.tmp", static_cast<unsigned long>((seed + attempt * 40503u) & 0xFFFFF));
      path = folder + name;
      HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) return file;
      DWORD error = GetLastError();
      if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) ThrowError(error);
    }
  }

  std::wstring path_;  // before file_, which is made with it
  FileHandle file_;
};

// What the save needs to know of a file that already exists under the path.
struct ExistingFile {
  std::wstring path;  // the file itself, with symbolic links and junctions followed
  DWORD attributes;
  DWORD links;  // the number of names (hard links) the file has
};

// Opening the path follows symbolic links and junctions (also Unix symbolic links under Wine); the
// handle then tells where the file really is. Empty when nothing exists under the path.
std::optional<ExistingFile> FindExisting(const std::wstring& path) {
  HANDLE opened = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    ThrowError(error);
  }
  FileHandle file(opened);
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file.Get(), &information)) ThrowLastError();
  ExistingFile existing{path, information.dwFileAttributes, information.nNumberOfLinks};
  DWORD size = GetFinalPathNameByHandleW(file.Get(), nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size > 0) {
    std::wstring final(size, L'\0');
    size = GetFinalPathNameByHandleW(file.Get(), final.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size > 0 && size < final.size()) existing.path = final.substr(0, size);
  }
  return existing;
}

// Before anything is written, an existing target that could not be opened for writing (read-only, a
// folder, held open by another program that shares neither reading nor writing) is refused with the
// error of that open. The attribute is checked first: Wine run as root opens read-only files for writing.
void RefuseUnwritable(const ExistingFile& target) {
  if (target.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ThrowError(ERROR_ACCESS_DENIED);
  FileHandle probe(CreateFileW(target.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.IsOpen()) ThrowLastError();
}

// The refusals of a replace that another program's handle or the folder's permissions cause. Virus
// scanners and indexers open a freshly written file for a moment; a replace tried again shortly after
// then succeeds.
bool IsRefusal(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
         error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// The fresh file takes the target's place in one step. ReplaceFileW keeps what belongs to the file
// rather than to its bytes: its attributes, security, alternate streams, encryption and compression.
// The old file passes through the backup name, which is removed afterwards. False when the replace is
// refused; the target then is as it was.
bool ReplaceKeepingIdentity(const std::wstring& target, TemporaryFile& fresh) {
  TemporaryFile backup(FolderOf(target), 0);
  backup.Close();
  constexpr int kAttempts = 10;
  constexpr DWORD kPauseMs = 50;
  for (int attempt = 1;; ++attempt) {
    if (ReplaceFileW(target.c_str(), fresh.Path().c_str(), backup.Path().c_str(), 0, nullptr, nullptr)) {
      fresh.Release();
      return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      // The old file is under the backup name and the target's name is free: put it back.
      if (!MoveFileExW(backup.Path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        backup.Release();  // the old bytes stay there
        ThrowError(error);
      }
      return false;
    }
    if (!IsRefusal(error)) ThrowError(error);
    if (attempt == kAttempts) return false;
    Sleep(kPauseMs);
  }
}

// Writes the bytes into the target itself, which keeps every name and link it has and everything that
// belongs to the file. Taken only once the bytes are safe on the disk in a temporary file beside it. A
// copy of the old bytes is made first; when the write fails they are put back from it and the error of
// the write is reported. Should putting them back fail too, the copy stays beside the target.
void WriteInPlace(const std::wstring& target, std::string_view contents) {
  HANDLE opened = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) ThrowLastError();
  FileHandle file(opened);
  TemporaryFile old(FolderOf(target), 0);
  CopyRest(file.Get(), old.Handle());
  if (!FlushFileBuffers(old.Handle())) ThrowLastError();
  try {
    SeekToStart(file.Get());
    WriteAll(file.Get(), contents);
    EndAndFlush(file.Get());
  } catch (const EInOutError&) {
    try {
      SeekToStart(file.Get());
      SeekToStart(old.Handle());
      CopyRest(old.Handle(), file.Get());
      EndAndFlush(file.Get());
    } catch (const EInOutError&) {
      old.Release();
    }
    throw;
  }
  file.Close();
}

class Win32FileReader : public FileReader {
 public:
  explicit Win32FileReader(HANDLE handle) : file_(handle) {}

  std::uint64_t Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_.Get(), &size)) ThrowLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
  }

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

}  // namespace

bool Win32FileSystem::IsRegularFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A pipe, a console or a serial port may pass the attribute test, and a read of it can wait for ever;
// opening one does not wait, so the type of what was opened is checked before anything is read.
std::unique_ptr<FileReader> Win32FileSystem::OpenForReading(const std::string& path) {
  HANDLE opened = CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) ThrowLastError();
  auto reader = std::make_unique<Win32FileReader>(opened);
  if (GetFileType(opened) != FILE_TYPE_DISK) ThrowError(ERROR_BAD_FILE_TYPE);
  return reader;
}

// Emptying the target and writing into it would lose the user's file whenever the disk fills or the
// write fails half-way. The bytes go to a new file beside the file first; once all of them are on the
// disk, that file replaces it in one step. A file with more than one name, or one whose replace is
// refused, is written in place instead, with its old bytes kept aside until the write has succeeded.
void Win32FileSystem::SaveFile(const std::string& path, std::string_view contents) {
  const std::wstring given = LongPath(path);
  const std::optional<ExistingFile> existing = FindExisting(given);
  if (existing) RefuseUnwritable(*existing);
  const std::wstring& target = existing ? existing->path : given;
  // A hidden or system file stays so also where the replace does not carry the attributes over (Wine).
  const DWORD kept = existing ? existing->attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) : 0;

  TemporaryFile fresh(FolderOf(target), kept);
  WriteAll(fresh.Handle(), contents);
  if (!FlushFileBuffers(fresh.Handle())) ThrowLastError();
  fresh.Close();
  if (!existing) {
    if (!MoveFileExW(fresh.Path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) ThrowLastError();
    fresh.Release();
    return;
  }
  if (existing->links == 1 && ReplaceKeepingIdentity(target, fresh)) return;
  WriteInPlace(target, contents);
}

}  // namespace zarvik
