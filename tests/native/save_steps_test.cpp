#include "platform/save_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fake_save_steps.h"
#include "stopping_save_steps.h"

namespace zarvik {
namespace {

using Names = std::vector<std::wstring>;

const std::wstring kFolder = L"C:\\d\\";
const std::wstring kOther = L"C:\\e\\";
const std::string kOld = "Notepad,memo\r\nCabinetWClass,x\r\n";
const std::string kNew = "ClockFrame,Desk clock\r\n";

struct Crash {};

// A folder as the user meets it before a save; path is the name the save is given.
struct Scenario {
  const char* name;
  std::function<void(FakeSaveSteps&)> make;
  std::wstring path;
  bool existed;  // a file was under the name before
  bool inPlace;  // the save writes the file itself
};

std::vector<Scenario> Scenarios() {
  auto file = [](FakeSaveSteps& files, const std::wstring& path, std::uint32_t attributes = 0) {
    auto made = std::make_shared<FakeSaveSteps::File>();
    made->bytes = kOld;
    made->attributes = attributes;
    files.names[path] = made;
    return made;
  };
  return {
      {"new file", [](FakeSaveSteps&) {}, kFolder + L"list.itm", false, false},
      {"plain file", [=](FakeSaveSteps& f) { file(f, kFolder + L"list.itm"); }, kFolder + L"list.itm", true, false},
      {"hidden system file",
       [=](FakeSaveSteps& f) { file(f, kFolder + L"list.itm", kAttributeHidden | kAttributeSystem); },
       kFolder + L"list.itm", true, false},
      {"symbolic link to a file in another folder",
       [=](FakeSaveSteps& f) {
         file(f, kOther + L"list.itm");
         f.links[kFolder + L"link.itm"] = kOther + L"list.itm";
       },
       kFolder + L"link.itm", true, false},
      {"symbolic link that names no file",
       [](FakeSaveSteps& f) { f.links[kFolder + L"link.itm"] = kOther + L"list.itm"; }, kFolder + L"link.itm", false,
       false},
      {"file with a second name",
       [=](FakeSaveSteps& f) { f.names[kOther + L"second.itm"] = file(f, kFolder + L"list.itm"); },
       kFolder + L"list.itm", true, true},
      {"folder where no file can be made",
       [=](FakeSaveSteps& f) {
         file(f, kFolder + L"list.itm");
         f.lockedFolders.insert(kFolder);
       },
       kFolder + L"list.itm", true, true},
      {"file held without sharing its replacement",
       [=](FakeSaveSteps& f) {
         file(f, kFolder + L"list.itm");
         f.heldWithoutDeleteSharing.insert(kFolder + L"list.itm");
       },
       kFolder + L"list.itm", true, true},
  };
}

int StepsOfASave(const Scenario& scenario) {
  FakeSaveSteps files;
  scenario.make(files);
  StoppingSaveSteps counted(files, -1, [](bool) {});
  SaveThroughSteps(counted, scenario.path, kNew);
  return counted.StepsTaken();
}

// The save's own files are gone, and what was there before is still there.
void ExpectNothingElse(const FakeSaveSteps& files, const FakeSaveSteps& before) {
  for (const std::wstring& folder : {kFolder, kOther}) {
    Names expected = before.NamesIn(folder);
    const Names after = files.NamesIn(folder);
    // The file a link without one names, and a new file, are the save's to make.
    for (const std::wstring& name : after)
      if (name == L"list.itm" && !std::count(expected.begin(), expected.end(), name)) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected) << "in " << std::string(folder.begin(), folder.end());
  }
  EXPECT_EQ(files.links, before.links) << "links stay links";
}

TEST(SaveThroughSteps, SavesInEveryScenarioAndLeavesNothingElse) {
  for (const Scenario& scenario : Scenarios()) {
    SCOPED_TRACE(scenario.name);
    FakeSaveSteps files;
    scenario.make(files);
    const FakeSaveSteps before = files;
    const auto oldFile =
        before.names.count(before.Follow(scenario.path)) ? files.names.at(files.Follow(scenario.path)) : nullptr;
    SaveThroughSteps(files, scenario.path, kNew);
    EXPECT_EQ(files.Read(scenario.path), kNew);
    ExpectNothingElse(files, before);
    const auto newFile = files.names.at(files.Follow(scenario.path));
    EXPECT_EQ(newFile == oldFile, scenario.inPlace) << "written in place: the same file";
    if (oldFile) {
      EXPECT_EQ(newFile->attributes & (kAttributeHidden | kAttributeSystem),
                oldFile->attributes & (kAttributeHidden | kAttributeSystem));
    }
    if (files.names.count(kOther + L"second.itm")) {
      EXPECT_EQ(files.Read(kOther + L"second.itm"), kNew);
    }
  }
}

// What a crash may leave that the next save keeps: a temporary that bears no mark, since its bytes
// were not begun (it is empty) or were complete (they are the crashed save's, or it became a second
// name of the file just made). No save can tell such a file from a user's of that name.
void ExpectOnlyUnmarkedTemporariesLeft(FakeSaveSteps& files, const FakeSaveSteps& before, const std::wstring& path) {
  FakeSaveSteps without = files;
  for (const std::wstring& folder : {kFolder, kOther}) {
    for (const std::wstring& name : files.NamesIn(folder)) {
      const std::wstring full = folder + name;
      if (before.names.count(full) || !IsSaveTemporaryName(name)) continue;
      const auto& file = files.names.at(full);
      const bool secondName = file == files.names.at(files.Follow(path));
      EXPECT_TRUE(file->bytes.empty() || file->bytes == kNew || secondName) << "left: \"" << file->bytes << "\"";
      without.names.erase(full);
    }
  }
  ExpectNothingElse(without, before);
}

// A crash at any step leaves under the name the old bytes or the new ones (none before, none after
// for a new file; a link that named no file may come to name an empty one). The next save removes
// the crashed one's temporary when it was killed while writing it, and saves as if nothing had happened.
TEST(SaveThroughSteps, ACrashAtAnyStepLeavesTheOldOrTheNewBytes) {
  for (const Scenario& scenario : Scenarios()) {
    if (scenario.inPlace) continue;  // see AFailureAtAnyStep..., and the README on a killed in-place save
    const int steps = StepsOfASave(scenario);
    for (int stop = 0; stop < steps; ++stop) {
      SCOPED_TRACE(testing::Message() << scenario.name << ", crash at step " << stop << " of " << steps);
      FakeSaveSteps files;
      scenario.make(files);
      const FakeSaveSteps before = files;
      StoppingSaveSteps crashing(files, stop, [](bool) { throw Crash{}; });
      EXPECT_THROW(SaveThroughSteps(crashing, scenario.path, kNew), Crash);

      const std::optional<std::string> left = files.Read(scenario.path);
      std::vector<std::optional<std::string>> allowed = {kNew};
      allowed.push_back(scenario.existed ? std::optional<std::string>(kOld) : std::nullopt);
      if (!scenario.existed && files.links.count(scenario.path)) allowed.push_back(std::string());
      EXPECT_TRUE(std::count(allowed.begin(), allowed.end(), left)) << (left ? "\"" + *left + "\"" : "no file");

      const std::string newer = "Newer,one\r\n";
      SaveThroughSteps(files, scenario.path, newer);
      EXPECT_EQ(files.Read(scenario.path), newer);
      ExpectOnlyUnmarkedTemporariesLeft(files, before, scenario.path);
    }
  }
}

// Another save's clean-up of the same folder, run before each step of a save (two programs saving
// side by side): the save still replaces its file in one step, never writes it in place for it.
TEST(SaveThroughSteps, AnotherSavesCleanUpAtAnyStepLeavesTheSaveWhole) {
  for (const Scenario& scenario : Scenarios()) {
    const int steps = StepsOfASave(scenario);
    for (int at = 0; at < steps; ++at) {
      SCOPED_TRACE(testing::Message() << scenario.name << ", clean-up before step " << at << " of " << steps);
      FakeSaveSteps files;
      scenario.make(files);
      const FakeSaveSteps before = files;
      const auto oldFile =
          files.names.count(files.Follow(scenario.path)) ? files.names.at(files.Follow(scenario.path)) : nullptr;
      StoppingSaveSteps racing(files, at, [&](bool) { RemoveSaveLeftovers(files, kFolder, kFolder + L"other.itm"); });
      SaveThroughSteps(racing, scenario.path, kNew);
      EXPECT_EQ(files.Read(scenario.path), kNew);
      EXPECT_EQ(files.names.at(files.Follow(scenario.path)) == oldFile, scenario.inPlace) << "written in place";
      ExpectNothingElse(files, before);
    }
  }
}

// A step that fails ends the save with its error and the old bytes under the name, or the save goes
// another way and succeeds; either way the save's own files are gone.
TEST(SaveThroughSteps, AFailureAtAnyStepKeepsTheOldBytesOrSavesAnotherWay) {
  for (const Scenario& scenario : Scenarios()) {
    const int steps = StepsOfASave(scenario);
    for (int stop = 0; stop < steps; ++stop) {
      SCOPED_TRACE(testing::Message() << scenario.name << ", failure at step " << stop << " of " << steps);
      FakeSaveSteps files;
      scenario.make(files);
      const FakeSaveSteps before = files;
      StoppingSaveSteps failing(files, stop, [](bool canFail) {
        if (canFail) throw EInOutError(23);
      });
      try {
        SaveThroughSteps(failing, scenario.path, kNew);
        EXPECT_EQ(files.Read(scenario.path), kNew);
      } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 23);
        EXPECT_EQ(files.Read(scenario.path), scenario.existed ? std::optional<std::string>(kOld) : std::nullopt);
      }
      ExpectNothingElse(files, before);
    }
  }
}

TEST(SaveThroughSteps, ANewFileWhereNoneCanBeMadeIsRefused) {
  FakeSaveSteps files;
  files.lockedFolders.insert(kFolder);
  try {
    SaveThroughSteps(files, kFolder + L"list.itm", kNew);
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 5);
  }
  EXPECT_EQ(files.NamesIn(kFolder), Names{});
}

// Only a killed save's temporary is removed: a name of the temporaries' exact form, a file with one name
// reached without a link, ending in the mark, held by no one, and not the file being saved.
TEST(SaveThroughSteps, RemovesOnlyWhatAKilledSaveLeft) {
  const std::string marked = "half written" + std::string(kSaveTemporaryMark);
  FakeSaveSteps files;
  auto file = [&](const std::wstring& path, const std::string& bytes) {
    auto made = std::make_shared<FakeSaveSteps::File>();
    made->bytes = bytes;
    return files.names[path] = made;
  };
  const Names kept = {L"report.tmp",  L"~zv1234.tmp",  L"~zv1234g.tmp", L"~zv123456.tmp", L"~zv12345.tmp.bak",
                      L"zv12345.tmp", L"~ZVA0B0C.TMP", L"~zvABCDE.tmp", L"~zv0000A.tmp"};
  for (const std::wstring& name : kept) file(kFolder + name, marked);
  file(kFolder + L"~zv00003.tmp", kNew);  // the user's, or a finished save's
  file(kOther + L"linked.itm", marked);   // a symbolic link's file elsewhere
  files.links[kFolder + L"~zv00001.tmp"] = kOther + L"linked.itm";
  files.names[kOther + L"second.itm"] = file(kFolder + L"~zv00002.tmp", marked);  // a second name
  file(kFolder + L"~zv12345.tmp", marked);                                        // a running save's, held open
  std::unique_ptr<SaveFileHandle> running = files.OpenExisting(kFolder + L"~zv12345.tmp");
  file(kFolder + L"~zv0abcd.tmp", marked);  // the file being saved
  for (const wchar_t* name : {L"~zv00004.tmp", L"~zvfffff.tmp"}) file(kFolder + name, marked);
  file(kFolder + L"~zv00005.tmp", std::string(kSaveTemporaryMark));  // killed before its first byte

  SaveThroughSteps(files, kFolder + L"~zv0abcd.tmp", kNew);
  Names expected = kept;
  for (const wchar_t* name : {L"~zv00002.tmp", L"~zv00003.tmp", L"~zv12345.tmp", L"~zv0abcd.tmp"})
    expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files.NamesIn(kFolder), expected);
  EXPECT_EQ(files.Read(kFolder + L"~zv0abcd.tmp"), kNew);
  EXPECT_EQ(files.Read(kOther + L"linked.itm"), marked);
  EXPECT_EQ(files.Read(kOther + L"second.itm"), marked);
  EXPECT_EQ(files.links.size(), 1u);
}

TEST(SaveTemporaryName, IsRecognised) {
  for (std::uint32_t number : {0u, 0x12345u, 0xFFFFFu, 0x123456u}) {
    const std::wstring name = SaveTemporaryName(number);
    EXPECT_EQ(name.size(), 12u);
    EXPECT_TRUE(IsSaveTemporaryName(name)) << std::string(name.begin(), name.end());
  }
  EXPECT_EQ(SaveTemporaryName(0xabc12), L"~zvabc12.tmp");
  for (const wchar_t* name : {L"~ZVabc12.tmp", L"~zvABC12.tmp", L"~zvabc12.TMP", L"~zv abc1.tmp", L"~zvabcdg.tmp"})
    EXPECT_FALSE(IsSaveTemporaryName(name)) << std::string(name, name + std::wcslen(name));
}

}  // namespace
}  // namespace zarvik
