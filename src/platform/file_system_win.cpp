#include "platform/file_system_win.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/handles_win.h"
#include "platform/save_steps.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

[[noreturn]] void ThrowError(DWORD error) { throw EInOutError(static_cast<int>(error)); }
[[noreturn]] void ThrowLastError() { ThrowError(GetLastError()); }

// Closes the file, reporting the system's refusal: a write that fails only at the close fails.
void CloseFile(KernelHandle& file) {
  if (!file.Close()) ThrowLastError();
}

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

void WriteAll(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, contents.data(), chunk, &written, nullptr)) ThrowLastError();
    contents.remove_prefix(written);
  }
}

// Where the file really is, symbolic links and junctions followed.
std::optional<std::wstring> FinalPath(HANDLE file) {
  DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size == 0) return std::nullopt;
  std::wstring final(size, L'\0');
  size = GetFinalPathNameByHandleW(file, final.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size == 0 || size >= final.size()) return std::nullopt;
  final.resize(size);
  return final;
}

bool IsNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

class Win32SaveFile : public SaveFileHandle {
 public:
  explicit Win32SaveFile(KernelHandle file) : file_(std::move(file)) {}

  std::string ReadAll() override {
    SeekToStart();
    std::string bytes;
    char buffer[64 * 1024];
    try {
      for (;;) {
        DWORD read = 0;
        if (!ReadFile(file_.Get(), buffer, sizeof buffer, &read, nullptr)) ThrowLastError();
        if (read == 0) return bytes;
        bytes.append(buffer, read);
      }
    } catch (const std::bad_alloc&) {
      ThrowError(ERROR_NOT_ENOUGH_MEMORY);
    }
  }

  void WriteAll(std::string_view bytes) override {
    SeekToStart();
    zarvik::WriteAll(file_.Get(), bytes);
    if (!SetEndOfFile(file_.Get()) || !FlushFileBuffers(file_.Get())) ThrowLastError();
  }

  void WriteMark(std::uint64_t offset) override {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_.Get(), at, nullptr, FILE_BEGIN)) ThrowLastError();
    zarvik::WriteAll(file_.Get(), kSaveTemporaryMark);
  }

  void Close() override { CloseFile(file_); }

 private:
  void SeekToStart() {
    if (!SetFilePointerEx(file_.Get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) ThrowLastError();
  }

  KernelHandle file_;
};

// Wine's ReplaceFileW moves the target aside before the fresh file takes its name, so that for a moment
// no file has it; its rename that replaces (MoveFileExW) is one rename(2). Windows' ReplaceFileW is one
// step and also keeps what belongs to the file rather than to its bytes: attributes, security,
// alternate streams, encryption, compression.
bool UnderWine() {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// The refusals of a replace that pass: virus scanners and indexers open a freshly written file for a
// moment, and a replace tried again shortly after then succeeds.
bool IsPassingRefusal(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
         error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

}  // namespace

SaveTarget Win32SaveSteps::Locate(const std::wstring& path) {
  // Opening the path follows symbolic links and junctions (also Unix symbolic links under Wine); the
  // handle then tells where the file really is.
  KernelHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return SaveTarget{path};
    ThrowError(error);
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file.Get(), &information)) ThrowLastError();
  SaveTarget target{path, true, information.dwFileAttributes, information.nNumberOfLinks};
  target.path = FinalPath(file.Get()).value_or(path);
  return target;
}

// The attribute is checked first: Wine run as root opens read-only files for writing.
void Win32SaveSteps::RefuseUnwritable(const SaveTarget& target) {
  if (target.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ThrowError(ERROR_ACCESS_DENIED);
  KernelHandle probe(CreateFileW(target.path.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe) ThrowLastError();
}

std::vector<std::wstring> Win32SaveSteps::TemporaryCandidates(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  FindHandle search(FindFirstFileW((folder + L"~zv*.tmp").c_str(), &found));
  if (!search) return names;
  do {
    if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      names.emplace_back(found.cFileName);
  } while (FindNextFileW(search.Get(), &found));
  return names;
}

namespace {

bool SamePath(const std::wstring& first, const std::wstring& second) {
  return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                              static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// The file the handle has open is a leftover of a killed save at the path: the path itself reached it
// (not a link: opened without following one, or, where the system follows it all the same, as Wine 8
// does with a Unix symbolic link, the handle's file lies elsewhere), a plain file on a disk with one
// name, ending in the mark.
bool IsLeftover(HANDLE file, const std::wstring& path, const std::wstring& folder) {
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information)) return false;
  if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
    return false;
  if (information.nNumberOfLinks != 1) return false;
  const std::uint64_t size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  if (size < kSaveTemporaryMark.size()) return false;
  const std::optional<std::wstring> where = FinalPath(file);
  if (!where || !SamePath(*where, folder + path.substr(path.find_last_of(L'\\') + 1))) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size - kSaveTemporaryMark.size());
  char tail[kSaveTemporaryMark.size()];
  DWORD read = 0;
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !ReadFile(file, tail, sizeof tail, &read, nullptr))
    return false;
  return std::string_view(tail, read) == kSaveTemporaryMark;
}

// The folder's own path, links followed, with its trailing backslash, as FinalPath gives a file's.
std::optional<std::wstring> FinalFolder(const std::wstring& path) {
  KernelHandle folder(CreateFileW(path.substr(0, path.find_last_of(L'\\') + 1).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder) return std::nullopt;
  std::optional<std::wstring> final = FinalPath(folder.Get());
  if (final && !final->ends_with(L'\\')) *final += L'\\';
  return final;
}

}  // namespace

// A first look shares everything, so that a save about to rename its finished temporary is not held
// up by it. Only a leftover is opened sharing nothing, which fails while anyone else has it open (a
// save writing it); looked at again through that handle, it is removed through it.
void Win32SaveSteps::RemoveLeftover(const std::wstring& path) {
  const std::optional<std::wstring> folder = FinalFolder(path);
  if (!folder) return;
  {
    KernelHandle look(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!look || !IsLeftover(look.Get(), path, *folder)) return;
  }
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file || !IsLeftover(file.Get(), path, *folder)) return;
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition);
}

std::unique_ptr<SaveFileHandle> Win32SaveSteps::CreateNew(const std::wstring& path, std::uint32_t attributes) {
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowLastError();
  return std::make_unique<Win32SaveFile>(std::move(file));
}

// Others may go on reading and writing it, as they do when the save writes in place because of them.
std::unique_ptr<SaveFileHandle> Win32SaveSteps::OpenExisting(const std::wstring& path) {
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowLastError();
  return std::make_unique<Win32SaveFile>(std::move(file));
}

void Win32SaveSteps::Replace(const std::wstring& fresh, const std::wstring& target) {
  constexpr int kAttempts = 10;
  constexpr DWORD kPauseMs = 50;
  for (int attempt = 1;; ++attempt) {
    const BOOL replaced =
        UnderWine() ? MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                    : ReplaceFileW(target.c_str(), fresh.c_str(), nullptr, 0, nullptr, nullptr);
    if (replaced) return;
    const DWORD error = GetLastError();
    if (!IsPassingRefusal(error) || attempt == kAttempts) ThrowError(error);
    Sleep(kPauseMs);
  }
}

// A second name is made only where the name is free, also of a symbolic link that names no file, which
// a rename would replace (under Wine). Where the disk has no second names, the rename is the step.
bool Win32SaveSteps::PlaceNew(const std::wstring& fresh, const std::wstring& name) {
  if (!CreateHardLinkW(name.c_str(), fresh.c_str(), nullptr)) {
    DWORD error = GetLastError();
    if (IsNameTaken(error)) return false;
    if (!MoveFileExW(fresh.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
      error = GetLastError();
      if (IsNameTaken(error)) return false;
      ThrowError(error);
    }
  }
  return true;
}

// Creating the file through the link follows it, as opening one does.
std::wstring Win32SaveSteps::CreateThroughLink(const std::wstring& link) {
  KernelHandle made(CreateFileW(link.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!made) ThrowLastError();
  std::wstring path = FinalPath(made.Get()).value_or(link);
  CloseFile(made);
  return path;
}

void Win32SaveSteps::Remove(const std::wstring& path) { DeleteFileW(path.c_str()); }

std::uint32_t Win32SaveSteps::NameSeed() { return GetTickCount() ^ (GetCurrentProcessId() << 8); }

namespace {

// Reads the file up to the size it had when it was opened: a file that grows meanwhile (a log that
// another program appends to) would keep the reader busy for ever.
class Win32FileReader : public FileReader {
 public:
  explicit Win32FileReader(KernelHandle file) : file_(std::move(file)) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_.Get(), &size)) ThrowLastError();
    left_ = static_cast<std::uint64_t>(size.QuadPart);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD read = 0;
    DWORD wanted = static_cast<DWORD>(std::min<std::uint64_t>({size, left_, 1u << 30}));
    if (wanted > 0 && !ReadFile(file_.Get(), buffer, wanted, &read, nullptr)) ThrowLastError();
    left_ -= read;
    return read;
  }

  void Close() override { CloseFile(file_); }

 private:
  KernelHandle file_;
  std::uint64_t left_;
};

// Names in the device namespace: NUL, CON, COM1 and the like, which GetFullPathNameW gives as \\.\NUL
// also at the end of a folder's path, and pipes (\\.\pipe\...).
bool IsDevicePath(const std::wstring& path) { return path.starts_with(L"\\\\.\\"); }

}  // namespace

// A device passes the attribute test under some names (CON does, under Wine).
bool Win32FileSystem::IsRegularFile(const std::string& path) {
  const std::wstring full = LongPath(path);
  if (IsDevicePath(full)) return false;
  DWORD attributes = GetFileAttributesW(full.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A pipe, a console or a serial port may also stand under a name on a disk (a Unix link to one under
// Wine), and a read of it can wait for ever; opening one does not wait, so the type of what was opened
// is checked before anything is read.
std::unique_ptr<FileReader> Win32FileSystem::OpenForReading(const std::string& path) {
  const std::wstring full = LongPath(path);
  if (IsDevicePath(full)) return nullptr;
  KernelHandle opened(CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!opened) ThrowLastError();
  if (GetFileType(opened.Get()) != FILE_TYPE_DISK) return nullptr;
  return std::make_unique<Win32FileReader>(std::move(opened));
}

void Win32FileSystem::SaveFile(const std::string& path, std::string_view contents) {
  Win32SaveSteps steps;
  SaveThroughSteps(steps, LongPath(path), contents);
}

}  // namespace zarvik
