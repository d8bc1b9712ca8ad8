#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik {

// A file opened by a save.
class SaveFileHandle {
 public:
  virtual ~SaveFileHandle() = default;  // closes silently
  // The file's bytes from its start.
  virtual std::string ReadAll() = 0;
  // Writes the bytes from the file's start, ends the file after them and has them on the disk.
  virtual void WriteAll(std::string_view bytes) = 0;
  // Writes kSaveTemporaryMark at the offset, beyond the end of what is there.
  virtual void WriteMark(std::uint64_t offset) = 0;
  // Closes the file; a failure to close is reported.
  virtual void Close() = 0;
};

// What stands under a path that a save is given.
struct SaveTarget {
  std::wstring path;  // the file itself, links followed; the given path when there is no file
  bool exists = false;
  std::uint32_t attributes = 0;  // the system's file attributes
  std::uint32_t links = 1;       // the number of names (hard links) the file has
};

// The file operations a save is made of, each one step: the system's in the program, an in-memory
// one in the tests, which can stop the save after any step as a crash would. Paths are absolute and
// use backslashes. Every failure throws EInOutError with the system's error number.
class SaveSteps {
 public:
  virtual SaveTarget Locate(const std::wstring& path) = 0;
  // Refuses an existing target that cannot be written: read-only, a folder, held by another program
  // sharing neither reading nor writing.
  virtual void RefuseUnwritable(const SaveTarget& target) = 0;
  // The names of the folder's entries that may be save temporaries (the folder ends in a backslash).
  virtual std::vector<std::wstring> TemporaryCandidates(const std::wstring& folder) = 0;
  // Removes the file only when it is what a killed save leaves: reached without following a link, a
  // plain file with one name that ends in kSaveTemporaryMark and that no one holds open. Never fails.
  virtual void RemoveLeftover(const std::wstring& path) = 0;
  // Creates the file; fails with kErrorFileExists or kErrorAlreadyExists when the name is taken.
  virtual std::unique_ptr<SaveFileHandle> CreateNew(const std::wstring& path, std::uint32_t attributes) = 0;
  virtual std::unique_ptr<SaveFileHandle> OpenExisting(const std::wstring& path) = 0;
  // The fresh file takes the target's name in one step, the target's own bytes staying under it until
  // then; refusals that pass (a scanner looking at the file) are waited out.
  virtual void Replace(const std::wstring& fresh, const std::wstring& target) = 0;
  // Gives the fresh file the free name in one step, also as a second name. False when the name is
  // taken after all: by a symbolic link that names no file.
  virtual bool PlaceNew(const std::wstring& fresh, const std::wstring& name) = 0;
  // Creates, empty, the file that a symbolic link without a file names; returns its path.
  virtual std::wstring CreateThroughLink(const std::wstring& link) = 0;
  // Removes the name; never fails.
  virtual void Remove(const std::wstring& path) = 0;
  // A number to start the temporaries' names from.
  virtual std::uint32_t NameSeed() = 0;

 protected:
  ~SaveSteps() = default;
};

inline constexpr int kErrorFileExists = 80;
inline constexpr int kErrorAlreadyExists = 183;
inline constexpr std::uint32_t kAttributeHidden = 0x2;
inline constexpr std::uint32_t kAttributeSystem = 0x4;

// The name of a save's temporary: "~zv", five lower-case hexadecimal digits, ".tmp" (8.3, so that a
// path near MAX_PATH stays within it). Only that exact form is one: "~zvABCDE.tmp" is the user's.
std::wstring SaveTemporaryName(std::uint32_t number);
bool IsSaveTemporaryName(std::wstring_view name);

// What a temporary bears at its end while its bytes are written: beyond where they will end, before
// the first of them, and gone when they are complete. A temporary that ends in it is a save's that
// was killed while writing, and nothing but such a one is ever removed by another save. A finished
// temporary bears none, so that no other save can take it away before its rename.
inline constexpr std::string_view kSaveTemporaryMark{"\0\x1a~zv unfinished save of Zarvik\x1a\0", 33};

// Removes from the folder (ending in a backslash) the temporaries that killed saves left: names of
// the temporaries' form, never the target's, and each only as SaveSteps::RemoveLeftover allows.
void RemoveSaveLeftovers(SaveSteps& steps, const std::wstring& folder, const std::wstring& target);

// Saves the bytes under the path so that its name holds the old bytes or the new ones at every moment
// (a symbolic link that names no file may come to name an empty one first):
// the new bytes go to a temporary beside the file, which then takes its name. Temporaries that a
// killed save left in that folder are removed first (RemoveSaveLeftovers). A file with several names, one whose replace
// is refused and one beside which no file can be made are written in place instead, the old bytes kept in memory and
// put back when the write fails.
void SaveThroughSteps(SaveSteps& steps, const std::wstring& path, std::string_view contents);

}  // namespace zarvik
