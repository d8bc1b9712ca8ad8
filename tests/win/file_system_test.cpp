#include "platform/file_system_win.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "driver.h"
#include "items/item_file.h"
#include "items/win_class.h"
#include "platform/errors.h"
#include "platform/save_steps.h"
#include "platform/text_win.h"

namespace {

using zarvik::EInOutError;
using zarvik::Utf8ToWide;
using zarvik::WideToUtf8;
using zarvik::Win32FileSystem;
using zarvik::e2e::IdentityOf;
using zarvik::e2e::RemoveFolder;
using zarvik::e2e::UnixSymbolicLink;

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file =
      CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}

std::string ReadBytes(const std::string& path) {
  HANDLE file =
      CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<cannot open: " + std::to_string(GetLastError()) + ">";
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

std::vector<std::string> FolderEntries(const std::wstring& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(WideToUtf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FolderEntries(const std::string& folder) { return FolderEntries(Utf8ToWide(folder)); }

// A handle held on the file by someone else: with no sharing, as an editor or a backup tool may hold
// it; with reading and writing shared but not replacing, as a virus scanner or an indexer looks at it.
class FileHold {
 public:
  explicit FileHold(const std::string& path, DWORD share = 0)
      : handle_(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  ~FileHold() { Release(); }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (Held()) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE handle_;
};

int ErrorNumberOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const EInOutError& error) {
    return error.ErrorCode();
  }
  return 0;
}

std::string ReadAll(zarvik::FileReader& reader, std::size_t chunk) {
  std::string bytes(chunk, '\0');
  std::string all;
  while (std::size_t read = reader.Read(bytes.data(), chunk)) all.append(bytes, 0, read);
  return all;
}

// Each test works in a folder of its own under the user's temporary folder, with a Japanese name so
// that the paths' way from UTF-8 to the wide functions is exercised everywhere.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = WideToUtf8(temp) + "zarvik 項目 " + info->name() + "-" + std::to_string(GetCurrentProcessId());
    RemoveFolder(folder_);
    ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folder_).c_str(), nullptr)) << folder_;
  }
  void TearDown() override { RemoveFolder(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }

  Win32FileSystem files_;
  std::string folder_;
};

TEST_F(FileSystemTest, IsRegularFileOnlyForExistingFiles) {
  WriteBytes(Path("ウィンドウ.itm"), "x");
  struct Case {
    std::string path;
    bool expected;
  } cases[] = {
      {Path("ウィンドウ.itm"), true},
      {Path("missing.itm"), false},
      {folder_, false},
      {Path("missing\\x.itm"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(files_.IsRegularFile(c.path), c.expected) << c.path;
}

TEST_F(FileSystemTest, ReadsTheBytesInAnyChunkSize) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
  WriteBytes(Path("data.itm"), bytes);
  for (std::size_t chunk : {1u, 3u, 4096u, 100000u}) {
    auto reader = files_.OpenForReading(Path("data.itm"));
    EXPECT_EQ(ReadAll(*reader, chunk), bytes) << "chunk " << chunk;
    reader->Close();
  }
}

TEST_F(FileSystemTest, ReadsWhileAnotherReaderHoldsTheFile) {
  WriteBytes(Path("shared.itm"), "Notepad,memo\r\n");
  HANDLE other = CreateFileW(Utf8ToWide(Path("shared.itm")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  auto reader = files_.OpenForReading(Path("shared.itm"));
  EXPECT_EQ(ReadAll(*reader, 64), "Notepad,memo\r\n");
  reader->Close();
  CloseHandle(other);
}

TEST_F(FileSystemTest, OpenFailuresCarryTheSystemErrorNumber) {
  WriteBytes(Path("held.itm"), "x");
  FileHold hold(Path("held.itm"));
  ASSERT_TRUE(hold.Held());
  struct Case {
    const char* what;
    std::string path;
    int expected;
  } cases[] = {
      {"missing file", Path("missing.itm"), ERROR_FILE_NOT_FOUND},
      {"missing folder", Path("missing\\x.itm"), ERROR_PATH_NOT_FOUND},
      {"a folder", folder_, ERROR_ACCESS_DENIED},
      {"held exclusively", Path("held.itm"), ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberOf([&] { files_.OpenForReading(c.path); }), c.expected) << c.what;
}

TEST_F(FileSystemTest, SaveCreatesOrReplacesTheFileAndLeavesNothingElse) {
  struct Case {
    const char* what;
    std::string before;  // empty: no file yet
    std::string contents;
  } cases[] = {
      {"new file", "", "Notepad,memo\r\n"},
      {"longer file replaced by a shorter one", std::string(5000, 'o'), "CabinetWClass,\x83\x65\x83\x58\x83\x67\r\n"},
      {"emptied", "Notepad,memo\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = Path("保存.itm");
    DeleteFileW(Utf8ToWide(target).c_str());
    if (!c.before.empty()) WriteBytes(target, c.before);
    files_.SaveFile(target, c.contents);
    EXPECT_EQ(ReadBytes(target), c.contents);
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"保存.itm"});
  }
}

TEST_F(FileSystemTest, HiddenFileStaysHiddenAfterSave) {
  const std::string target = Path("hidden.itm");
  WriteBytes(target, "old");
  SetFileAttributesW(Utf8ToWide(target).c_str(), FILE_ATTRIBUTE_HIDDEN);
  files_.SaveFile(target, "new");
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_TRUE(GetFileAttributesW(Utf8ToWide(target).c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(FileSystemTest, FailedSaveKeepsTheOldFileExactly) {
  const std::string old = "Notepad,memo\r\nCabinetWClass,x\r\n";
  WriteBytes(Path("readonly.itm"), old);
  SetFileAttributesW(Utf8ToWide(Path("readonly.itm")).c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryW(Utf8ToWide(Path("folder.itm")).c_str(), nullptr);
  const std::vector<std::string> entries = FolderEntries(folder_);

  struct Case {
    const char* what;
    std::string target;
    int expected;
    bool hasOldBytes;
  } cases[] = {
      {"read-only target", Path("readonly.itm"), ERROR_ACCESS_DENIED, true},
      {"target is a folder", Path("folder.itm"), ERROR_ACCESS_DENIED, false},
      {"missing folder", Path("missing\\x.itm"), ERROR_PATH_NOT_FOUND, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorNumberOf([&] { files_.SaveFile(c.target, "replacement\r\n"); }), c.expected);
    if (c.hasOldBytes) {
      EXPECT_EQ(ReadBytes(c.target), old);
    }
    EXPECT_EQ(FolderEntries(folder_), entries);
  }
}

TEST_F(FileSystemTest, FailedSaveOfAHeldFileKeepsItsBytes) {
  const std::string old = "Notepad,memo\r\n";
  WriteBytes(Path("held.itm"), old);
  {
    FileHold hold(Path("held.itm"));
    ASSERT_TRUE(hold.Held());
    EXPECT_EQ(ErrorNumberOf([&] { files_.SaveFile(Path("held.itm"), "replacement\r\n"); }), ERROR_SHARING_VIOLATION);
  }
  EXPECT_EQ(ReadBytes(Path("held.itm")), old);
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"held.itm"});
}

// An editor, a viewer or a scanner may hold the file open and share reading and writing but not its
// replacement: the file is then written in place, and stays the same file.
TEST_F(FileSystemTest, AFileHeldWithoutDeleteSharingIsWrittenInPlace) {
  const std::string target = Path("held.itm");
  WriteBytes(target, std::string(3000, 'o'));
  const auto before = IdentityOf(target);
  FileHold holder(target, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(holder.Held());
  files_.SaveFile(target, "new\r\n");
  EXPECT_EQ(ReadBytes(target), "new\r\n") << "shorter bytes end the file";
  EXPECT_EQ(IdentityOf(target), before);
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"held.itm"});
}

// A save through a link reaches the file the link names; the link stays a link and the file keeps
// every name it has.
TEST_F(FileSystemTest, SaveFollowsLinksAndKeepsThem) {
  CreateDirectoryW(Utf8ToWide(Path("real folder")).c_str(), nullptr);
  const std::string target = Path("real folder\\項目.itm");
  enum class Kind { symbolicLink, hardLink };
  struct Case {
    const char* what;
    Kind kind;
    std::string link;
    std::string named;     // what the link names
    std::string linkPath;  // the target's path through the link
  } cases[] = {
      {"Unix symbolic link to the file", Kind::symbolicLink, Path("link.itm"), target, Path("link.itm")},
      {"Unix symbolic link to its folder", Kind::symbolicLink, Path("folder link"), Path("real folder"),
       Path("folder link\\項目.itm")},
      {"second hard link", Kind::hardLink, Path("other name.itm"), target, Path("other name.itm")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(target, "old\r\n");
    std::optional<UnixSymbolicLink> symbolicLink;
    if (c.kind == Kind::symbolicLink) symbolicLink.emplace(c.link, c.named);
    if (c.kind == Kind::hardLink) {
      ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(c.link).c_str(), Utf8ToWide(target).c_str(), nullptr));
    }
    const auto before = IdentityOf(target);
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(IdentityOf(c.linkPath), before);

    files_.SaveFile(c.linkPath, "new through the link\r\n");
    EXPECT_EQ(ReadBytes(target), "new through the link\r\n");
    EXPECT_EQ(IdentityOf(c.linkPath), IdentityOf(target)) << "the link names the file still";
    EXPECT_EQ(IdentityOf(target)->links, before->links);
    EXPECT_EQ(FolderEntries(Path("real folder")), std::vector<std::string>{"項目.itm"});
    if (c.kind == Kind::hardLink) DeleteFileW(Utf8ToWide(c.link).c_str());
  }
}

// A symbolic link that names no file: the file it names is made and gets the bytes; the link stays.
TEST_F(FileSystemTest, SaveOntoALinkThatNamesNoFileWritesItsFile) {
  CreateDirectoryW(Utf8ToWide(Path("real folder")).c_str(), nullptr);
  const std::string target = Path("real folder\\項目.itm");
  WriteBytes(target, "");
  UnixSymbolicLink link(Path("link.itm"), target);
  DeleteFileW(Utf8ToWide(target).c_str());
  ASSERT_FALSE(files_.IsRegularFile(Path("link.itm")));

  files_.SaveFile(Path("link.itm"), "new through the link\r\n");
  EXPECT_EQ(ReadBytes(target), "new through the link\r\n");
  EXPECT_EQ(IdentityOf(Path("link.itm")), IdentityOf(target)) << "the link names the file";
  EXPECT_EQ(FolderEntries(Path("real folder")), std::vector<std::string>{"項目.itm"});
}

// In a folder where files may be written but none made (chattr +i), a file there is written in place.
TEST_F(FileSystemTest, SaveInAFolderWhereNoFileCanBeMadeWritesTheFileInPlace) {
  const std::string target = Path("list.itm");
  WriteBytes(target, std::string(3000, 'o'));
  const auto before = IdentityOf(target);
  zarvik::e2e::ImmutableFolder immutable(folder_);
  if (!immutable.Made()) GTEST_SKIP() << "chattr +i cannot be had here (it needs root and ext4 or the like)";
  files_.SaveFile(target, "Notepad,memo\r\n");
  EXPECT_EQ(ReadBytes(target), "Notepad,memo\r\n");
  EXPECT_EQ(IdentityOf(target), before);
  EXPECT_EQ(ErrorNumberOf([&] { files_.SaveFile(Path("new.itm"), "x"); }), ERROR_ACCESS_DENIED) << "a new file";
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"list.itm"});
}

std::string Marked(const std::string& bytes) { return bytes + std::string(zarvik::kSaveTemporaryMark); }

// Only what a killed save left is removed by the next save into that folder: a file of the temporaries'
// exact name, one name, ending in the mark that a save writes while it writes. Every other file stays,
// also one that bears the mark: a symbolic link of that name and the file it names elsewhere, a second
// name of another file, the user's own in capitals, one that a running save holds open, and the file
// being saved.
TEST_F(FileSystemTest, SaveRemovesOnlyTheTemporariesOfKilledSaves) {
  const std::string elsewhere = folder_ + " elsewhere";
  RemoveFolder(elsewhere);
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(elsewhere).c_str(), nullptr));
  const std::string linked = elsewhere + "\\linked.itm";
  const std::string second = elsewhere + "\\second.itm";
  WriteBytes(linked, Marked("linked"));
  WriteBytes(second, Marked("second"));
  for (const char* name :
       {"~zvABCDE.tmp", "~ZVA0B0C.TMP", "~zv99999.tmp", "~zv12345.tmp", "~zv0a1b2.tmp", "~zvfffff.tmp"})
    WriteBytes(Path(name), Marked("left"));
  for (const char* name : {"~zv1234.tmp", "report.tmp", "~zv00003.tmp"}) WriteBytes(Path(name), "left");
  ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(Path("~zv00002.tmp")).c_str(), Utf8ToWide(second).c_str(), nullptr));
  {
    UnixSymbolicLink link(Path("~zv00001.tmp"), linked);
    FileHold running(Path("~zv99999.tmp"));
    ASSERT_TRUE(running.Held());
    files_.SaveFile(Path("~zv12345.tmp"), "Notepad,memo\r\n");
    EXPECT_EQ(FolderEntries(folder_),
              (std::vector<std::string>{"report.tmp", "~ZVA0B0C.TMP", "~zv00001.tmp", "~zv00002.tmp", "~zv00003.tmp",
                                        "~zv1234.tmp", "~zv12345.tmp", "~zv99999.tmp", "~zvABCDE.tmp"}));
    EXPECT_EQ(ReadBytes(Path("~zv12345.tmp")), "Notepad,memo\r\n");
    EXPECT_EQ(ReadBytes(Path("~zv00001.tmp")), Marked("linked")) << "the link still names the file";
  }
  EXPECT_EQ(ReadBytes(linked), Marked("linked"));
  EXPECT_EQ(ReadBytes(second), Marked("second"));
  EXPECT_EQ(ReadBytes(Path("~zvABCDE.tmp")), Marked("left"));
  RemoveFolder(elsewhere);
}

// Two programs saving into one folder: the other's clean-up runs over and over (a stand-in process)
// while this one saves again and again. Each save gives the name a new file in one step or fails with
// an error; none writes the file in place. Meanwhile killed saves' temporaries appear and the stand-in
// removes them, so that it is seen to run.
TEST_F(FileSystemTest, SavesBesideAnotherSavesCleanUpReplaceInOneStep) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring sweeper = exe;
  sweeper = sweeper.substr(0, sweeper.find_last_of(L'\\') + 1) + L"leftover_sweeper.exe";
  std::wstring line = L"leftover_sweeper.exe \"" + Utf8ToWide(folder_) + L"\\\"";
  STARTUPINFOW startup{sizeof startup};
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(
      CreateProcessW(sweeper.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  const std::string target = Path("list.itm");
  WriteBytes(target, "OLD");
  int replaced = 0;
  int failed = 0;
  int swept = 0;
  for (int save = 0; save < 60; ++save) {
    const std::string leftover = Path("~zv0c4f1.tmp");
    WriteBytes(leftover, Marked("killed"));
    const std::optional<zarvik::e2e::FileIdentity> before = IdentityOf(target);
    const std::string bytes = "Save," + std::to_string(save) + "\r\n";
    const int error = ErrorNumberOf([&] { files_.SaveFile(target, bytes); });
    if (error != 0) {
      ++failed;
      ADD_FAILURE() << "save " << save << " failed with error " << error
                    << ": not a failure that the clean-up may cause";
      continue;
    }
    EXPECT_EQ(ReadBytes(target), bytes);
    EXPECT_NE(IdentityOf(target), before) << "save " << save << " wrote the file in place";
    ++replaced;
    for (int wait = 0; wait < 100 && GetFileAttributesW(Utf8ToWide(leftover).c_str()) != INVALID_FILE_ATTRIBUTES;
         ++wait)
      Sleep(20);
    swept += GetFileAttributesW(Utf8ToWide(leftover).c_str()) == INVALID_FILE_ATTRIBUTES;
  }
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the stand-in still runs";
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_GT(swept, 0) << "the stand-in removed no killed save's temporary";
  std::printf("zarvik-win: %d saves replaced the file, %d failed; the stand-in removed %d temporaries meanwhile\n",
              replaced, failed, swept);
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"list.itm"});
}

// The real file functions, the process ended abruptly at each step of a save (TerminateProcess, as a
// crash or a kill ends it): the name holds the old bytes or the new ones, and the next save removes
// the temporary of one killed while it wrote.
TEST_F(FileSystemTest, AKilledSaveLeavesTheOldOrTheNewBytes) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring killer = exe;
  killer = killer.substr(0, killer.find_last_of(L'\\') + 1) + L"save_killer.exe";
  auto run = [&](int step, const std::string& path) {
    std::wstring line = L"save_killer.exe " + std::to_wstring(step) + L" \"" + Utf8ToWide(path) + L"\" NEW";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(killer.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      return -1;
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
  };
  struct Case {
    const char* what;
    bool existed;
  } cases[] = {{"plain file", true}, {"new file", false}};
  for (const Case& c : cases) {
    const std::string target = Path("list.itm");
    DeleteFileW(Utf8ToWide(target).c_str());
    if (c.existed) WriteBytes(target, "OLD");
    ASSERT_EQ(run(-1, target), 0) << c.what;
    const std::vector<std::string> entries = FolderEntries(folder_);
    for (int step = 0;; ++step) {
      SCOPED_TRACE(testing::Message() << c.what << ", killed at step " << step);
      DeleteFileW(Utf8ToWide(target).c_str());
      if (c.existed) WriteBytes(target, "OLD");
      const int code = run(step, target);
      const std::string left = ReadBytes(target);
      if (c.existed) {
        EXPECT_TRUE(left == "OLD" || left == "NEW") << left;
      } else {
        EXPECT_TRUE(left == "NEW" || left.starts_with("<cannot open: 2>")) << left;
      }
      files_.SaveFile(target, "NEWER");
      EXPECT_EQ(ReadBytes(target), "NEWER");
      // Killed before its first byte or after its last, the temporary bears no mark and stays: empty,
      // whole, or a second name of the new file.
      for (const std::string& name : FolderEntries(folder_)) {
        if (std::count(entries.begin(), entries.end(), name)) continue;
        EXPECT_TRUE(zarvik::IsSaveTemporaryName(Utf8ToWide(name))) << name;
        const std::string bytes = ReadBytes(Path(name));
        EXPECT_TRUE(bytes.empty() || bytes == "NEW" || bytes == "NEWER") << name << ": " << bytes;
        DeleteFileW(Utf8ToWide(Path(name)).c_str());
      }
      if (code == 0) break;  // the save ran to its end: every step has been killed once
      ASSERT_EQ(code, 9);
    }
  }
}

// Beyond MAX_PATH characters the paths go to the system in their long form.
TEST_F(FileSystemTest, LongPathsAreSavedAndRead) {
  std::string folder = folder_;
  for (char part : {'a', 'b', 'c'}) {
    folder += "\\" + std::string(90, part);
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + Utf8ToWide(folder)).c_str(), nullptr));
  }
  const std::string target = folder + "\\長い.itm";
  ASSERT_GT(Utf8ToWide(target).size(), static_cast<std::size_t>(MAX_PATH));
  files_.SaveFile(target, "old\r\n");
  files_.SaveFile(target, "Notepad,memo\r\n");
  EXPECT_TRUE(files_.IsRegularFile(target));
  auto reader = files_.OpenForReading(target);
  EXPECT_EQ(ReadAll(*reader, 64), "Notepad,memo\r\n");
  reader->Close();
  EXPECT_EQ(FolderEntries(L"\\\\?\\" + Utf8ToWide(folder)), std::vector<std::string>{"長い.itm"});
}

// A read of a pipe or a device may wait for ever, on the user-interface thread: under any of their
// names they are no file, and an item list loaded before stays.
TEST_F(FileSystemTest, DevicesPipesAndTheConsoleAreNoFile) {
  HANDLE server =
      CreateNamedPipeW(L"\\\\.\\pipe\\zarvik-items", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  WriteBytes(Path("items.itm"), "A,1\r\n");
  for (const std::string& path :
       {std::string("\\\\.\\pipe\\zarvik-items"), std::string("NUL"), std::string("CON"), std::string("con"),
        std::string("CONIN$"), std::string("COM1"), std::string("\\\\.\\CON"), Path("CON")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(files_.IsRegularFile(path));
    EXPECT_EQ(files_.OpenForReading(path), nullptr);
    WinClass::LoadItemList(Path("items.itm"), files_);
    WinClass::LoadItemList(path, files_);
    EXPECT_TRUE(WinClass::ItemListContains("A", "1")) << "the list loaded before stays";
  }
  WinClass::ItemList.reset();
  CloseHandle(server);
}

// Another program appending to the file meanwhile (here from the Linux side, which no sharing mode
// stops) does not keep the reader going: it stops where the file ended when it was opened.
TEST_F(FileSystemTest, AGrowingFileIsReadToItsSizeWhenOpened) {
  const std::string path = Path("growing.itm");
  WriteBytes(path, "A,1\r\n");
  auto reader = files_.OpenForReading(path);
  char first[3];
  ASSERT_EQ(reader->Read(first, sizeof first), sizeof first);
  zarvik::e2e::RunUnixProgram(
      {"/bin/sh", "-c", "head -c 100000 /dev/zero | tr '\\0' '\\r' >> '" + zarvik::e2e::UnixPath(path) + "'"});
  ASSERT_TRUE(zarvik::e2e::WaitUntil([&] { return ReadBytes(path).size() == 5 + 100000; })) << "the file grew";
  EXPECT_EQ(std::string(first, 3) + ReadAll(*reader, 4096), "A,1\r\n");
  reader->Close();
}

// The item reader holds what the file holds, not its size: a file of the line over and over, of the
// size in MiB, loads as that one line.
void ExpectLoadsAsOneLine(const std::string& path, const std::string& line, int megabytes) {
  Win32FileSystem files;
  HANDLE file =
      CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string block;
  while (block.size() < (1u << 20)) block += line;
  DWORD written = 0;
  bool ok = true;
  for (int i = 0; i < megabytes && ok; ++i) ok = WriteFile(file, block.data(), 1u << 20, &written, nullptr);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) {
    DeleteFileW(Utf8ToWide(path).c_str());
    GTEST_SKIP() << "no room for the file here: error " << error;
  }
  WinClass::LoadItemList(path, files);
  DeleteFileW(Utf8ToWide(path).c_str());
  ASSERT_TRUE(WinClass::ItemList.has_value());
  EXPECT_EQ(WinClass::ItemList->DistinctLines(), 1u);
  EXPECT_TRUE(WinClass::ItemList->Contains(line.substr(0, line.size() - 2)));
  WinClass::ItemList.reset();
}

// More than the 32-bit build could hold at once.
TEST_F(FileSystemTest, AFileOf1Point5GBOfLineEndsLoads) { ExpectLoadsAsOneLine(Path("line ends.itm"), "\r\n", 1536); }

TEST_F(FileSystemTest, AFileBeyond4GiBOfOneLineRepeatedLoads) {
  ExpectLoadsAsOneLine(Path("one line.itm"), std::string(1022, 'x') + "\r\n", 4352);
}

// Needs a small disk of its own (e2e::SmallFullDisk).
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const zarvik::e2e::FullDisk disk = zarvik::e2e::SmallFullDisk();
    if (disk.root.empty()) GTEST_SKIP() << disk.missing;
    folder_ = disk.root + "zarvik-" + std::to_string(GetCurrentProcessId());
    RemoveFolder(folder_);
    ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folder_).c_str(), nullptr)) << folder_;
  }
  void TearDown() override {
    if (!folder_.empty()) RemoveFolder(folder_);
  }

  // Fills the disk, then frees the number of pages again.
  void FillLeaving(int freePages) {
    HANDLE filler = CreateFileW(Utf8ToWide(folder_ + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(filler, INVALID_HANDLE_VALUE);
    const std::string block(4096, 'f');
    DWORD written = 0;
    while (WriteFile(filler, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written > 0) {
    }
    LARGE_INTEGER size;
    GetFileSizeEx(filler, &size);
    const LONGLONG pages = (size.QuadPart + 4095) / 4096;
    ASSERT_GT(pages, freePages);
    LARGE_INTEGER end;
    end.QuadPart = (pages - freePages) * 4096;
    SetFilePointerEx(filler, end, nullptr, FILE_BEGIN);
    SetEndOfFile(filler);
    CloseHandle(filler);
  }

  std::string folder_;
  Win32FileSystem files_;
};

TEST_F(FullDiskTest, SaveOnAFullDiskReportsItAndKeepsTheOldFile) {
  const std::string target = folder_ + "\\list.itm";
  const std::string old = "Notepad,memo\r\n";
  WriteBytes(target, old);
  FillLeaving(0);
  EXPECT_EQ(ErrorNumberOf([&] { files_.SaveFile(target, std::string(20000, 'n')); }), ERROR_DISK_FULL);
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"filler", "list.itm"}));
}

// A file with a second name is written in place. Without room for the file grown to hold the new
// bytes, the write in place fails half-way: the old bytes are put back, under both names.
TEST_F(FullDiskTest, AWriteInPlaceThatFillsTheDiskPutsTheOldBytesBack) {
  const std::string target = folder_ + "\\list.itm";
  const std::string old = "Notepad,memo\r\n";
  WriteBytes(target, old);
  ASSERT_TRUE(CreateHardLinkW(Utf8ToWide(folder_ + "\\other.itm").c_str(), Utf8ToWide(target).c_str(), nullptr));
  FillLeaving(1);  // the file needs 2 pages more
  EXPECT_EQ(ErrorNumberOf([&] { files_.SaveFile(target, std::string(3 * 4096, 'n')); }), ERROR_DISK_FULL);
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_EQ(ReadBytes(folder_ + "\\other.itm"), old);
  EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"filler", "list.itm", "other.itm"}));
}

}  // namespace
