#include "platform/save_steps.h"

#include <cwctype>

#include "platform/errors.h"

namespace zarvik {
namespace {

constexpr std::wstring_view kPrefix = L"~zv";
constexpr std::wstring_view kSuffix = L".tmp";
constexpr int kHexDigits = 5;

// The folder part of a path, with its trailing separator.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

struct Temporary {
  std::wstring path;
  std::unique_ptr<SaveFileHandle> file;
};

Temporary CreateTemporary(SaveSteps& steps, const std::wstring& folder, std::uint32_t attributes) {
  const std::uint32_t seed = steps.NameSeed();
  for (std::uint32_t attempt = 0;; ++attempt) {
    std::wstring path = folder + SaveTemporaryName(seed + attempt * 40503u);
    try {
      return {path, steps.CreateNew(path, attributes)};
    } catch (const EInOutError& error) {
      const bool taken = error.ErrorCode() == kErrorFileExists || error.ErrorCode() == kErrorAlreadyExists;
      if (!taken || attempt == 100) throw;
    }
  }
}

// The new bytes in the temporary, on the disk and closed; it is removed again when that fails. Until
// they are complete, the mark after them tells other saves that a kill would leave the file half made.
void WriteTemporary(SaveSteps& steps, Temporary& fresh, std::string_view contents) {
  try {
    fresh.file->WriteMark(contents.size());
    fresh.file->WriteAll(contents);
    fresh.file->Close();
  } catch (const EInOutError&) {
    fresh.file.reset();
    steps.Remove(fresh.path);
    throw;
  }
}

// Every name of the file and every program holding it sees the new bytes. Should the write fail, the
// old bytes are written back and the write's error is reported. Once the write has put the bytes on
// the disk, the file is closed silently: a close could fail only when it is too late to put them back.
void WriteInPlace(SaveSteps& steps, const std::wstring& path, std::string_view contents) {
  std::unique_ptr<SaveFileHandle> file = steps.OpenExisting(path);
  const std::string old = file->ReadAll();
  try {
    file->WriteAll(contents);
  } catch (const EInOutError&) {
    try {
      file->WriteAll(old);
    } catch (const EInOutError&) {
    }
    throw;
  }
}

// False when the name is taken after all, by a symbolic link that names no file.
bool SaveOnce(SaveSteps& steps, const std::wstring& path, std::string_view contents) {
  SaveTarget target = steps.Locate(path);
  if (target.exists) steps.RefuseUnwritable(target);
  RemoveSaveLeftovers(steps, FolderOf(target.path), target.path);
  if (target.exists && target.links > 1) {
    WriteInPlace(steps, target.path, contents);
    return true;
  }

  // A hidden or system file stays so also where the replace does not carry the attributes over (Wine).
  const std::uint32_t kept = target.attributes & (kAttributeHidden | kAttributeSystem);
  Temporary fresh;
  try {
    fresh = CreateTemporary(steps, FolderOf(target.path), kept);
  } catch (const EInOutError&) {
    // No file can be made beside it: the folder allows changing its files only, say.
    if (!target.exists) throw;
    WriteInPlace(steps, target.path, contents);
    return true;
  }
  WriteTemporary(steps, fresh, contents);
  if (target.exists) {
    try {
      steps.Replace(fresh.path, target.path);
    } catch (const EInOutError&) {
      steps.Remove(fresh.path);
      WriteInPlace(steps, target.path, contents);
    }
    return true;
  }
  bool placed = false;
  try {
    placed = steps.PlaceNew(fresh.path, target.path);
  } catch (const EInOutError&) {
    steps.Remove(fresh.path);
    throw;
  }
  steps.Remove(fresh.path);  // the second name, when the new file has it
  return placed;
}

}  // namespace

std::wstring SaveTemporaryName(std::uint32_t number) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring name(kPrefix);
  for (int shift = 4 * (kHexDigits - 1); shift >= 0; shift -= 4) name += kDigits[(number >> shift) & 0xF];
  return name.append(kSuffix);
}

bool IsSaveTemporaryName(std::wstring_view name) {
  if (name.size() != kPrefix.size() + kHexDigits + kSuffix.size()) return false;
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  for (wchar_t c : name.substr(kPrefix.size(), kHexDigits))
    if (!(c >= L'0' && c <= L'9') && !(c >= L'a' && c <= L'f')) return false;
  return true;
}

void RemoveSaveLeftovers(SaveSteps& steps, const std::wstring& folder, const std::wstring& target) {
  auto lower = [](std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  };
  const std::wstring targetName = lower(target);
  for (const std::wstring& name : steps.TemporaryCandidates(folder)) {
    if (!IsSaveTemporaryName(name) || lower(folder + name) == targetName) continue;
    steps.RemoveLeftover(folder + name);
  }
}

void SaveThroughSteps(SaveSteps& steps, const std::wstring& path, std::string_view contents) {
  if (SaveOnce(steps, path, contents)) return;
  // A symbolic link that names no file: the file it names is made, then saved onto.
  const std::wstring made = steps.CreateThroughLink(path);
  try {
    if (!SaveOnce(steps, path, contents)) throw EInOutError(kErrorAlreadyExists);
  } catch (const EInOutError&) {
    steps.Remove(made);
    throw;
  }
}

}  // namespace zarvik
