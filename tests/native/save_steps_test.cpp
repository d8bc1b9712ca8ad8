#include "platform/save_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  bool existed;      // a file was under the name before
  bool inPlace;      // the save writes the file itself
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
      {"hidden system file", [=](FakeSaveSteps& f) { file(f, kFolder + L"list.itm", attributeHidden | attributeSystem); },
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
    const auto oldFile = before.names.count(before.Follow(scenario.path)) ? files.names.at(files.Follow(scenario.path))
                                                                          : nullptr;
    SaveThroughSteps(files, scenario.path, kNew);
    EXPECT_EQ(files.Read(scenario.path), kNew);
    ExpectNothingElse(files, before);
    const auto newFile = files.names.at(files.Follow(scenario.path));
    EXPECT_EQ(newFile == oldFile, scenario.inPlace) << "written in place: the same file";
    if (oldFile) {
      EXPECT_EQ(newFile->attributes & (attributeHidden | attributeSystem),
                oldFile->attributes & (attributeHidden | attributeSystem));
    }
    if (files.names.count(kOther + L"second.itm")) {
      EXPECT_EQ(files.Read(kOther + L"second.itm"), kNew);
    }
  }
}

// A crash at any step leaves under the name the old bytes or the new ones (none before, none after
// for a new file; a link that named no file may come to name an empty one). The next save removes
// what the crashed one left and saves as if nothing had happened.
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

// Temporaries are recognised by their whole name, in any letter case; one that a running save holds
// open stays, and so does every other file.
TEST(SaveThroughSteps, RemovesTheTemporariesThatNoSaveHolds) {
  FakeSaveSteps files;
  const Names others = {L"report.tmp", L"~zv1234.tmp", L"~zv1234g.tmp", L"~zv123456.tmp", L"~zv12345.tmp.bak", L"zv12345.tmp"};
  for (const std::wstring& name : others) files.names[kFolder + name] = std::make_shared<FakeSaveSteps::File>();
  for (const wchar_t* name : {L"~zv00001.tmp", L"~ZVA0B0C.TMP", L"~zv12345.tmp"})
    files.names[kFolder + name] = std::make_shared<FakeSaveSteps::File>();
  std::unique_ptr<SaveFileHandle> running = files.OpenExisting(kFolder + L"~zv12345.tmp");

  SaveThroughSteps(files, kFolder + L"list.itm", kNew);
  Names expected = others;
  expected.push_back(L"list.itm");
  expected.push_back(L"~zv12345.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files.NamesIn(kFolder), expected);
}

TEST(SaveTemporaryName, IsRecognised) {
  for (std::uint32_t number : {0u, 0x12345u, 0xFFFFFu, 0x123456u}) {
    const std::wstring name = SaveTemporaryName(number);
    EXPECT_EQ(name.size(), 12u);
    EXPECT_TRUE(IsSaveTemporaryName(name)) << std::string(name.begin(), name.end());
  }
  EXPECT_EQ(SaveTemporaryName(0xabc12), L"~zvabc12.tmp");
}

}  // namespace
}  // namespace zarvik
