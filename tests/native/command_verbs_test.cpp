#include "ui/command_verbs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_file_system.h"
#include "fake_top_level_windows.h"
#include "items/win_class.h"

namespace zarvik {
namespace {

TEST(VerbOf, TakesOnlyAFirstArgumentThatIsExactlyAVerbInAnyLetterCase) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<Verb> verb;
  } cases[] = {
      {{}, std::nullopt},
      {{"/list"}, Verb::list},
      {{"/LIST", "a.itm"}, Verb::list},
      {{"/LiSt"}, Verb::list},
      {{"/hide", "a.itm"}, Verb::hide},
      {{"/Hide"}, Verb::hide},
      {{"/show"}, Verb::show},
      {{"/SHOW", "x", "y"}, Verb::show},
      {{"/?"}, Verb::usage},
      {{"/listing.itm"}, std::nullopt},
      {{"/list.itm"}, std::nullopt},
      {{"/lis"}, std::nullopt},
      {{"list"}, std::nullopt},
      {{"-list"}, std::nullopt},
      {{"/list "}, std::nullopt},
      {{"/?x"}, std::nullopt},
      {{"/"}, std::nullopt},
      {{"work.itm", "/hide"}, std::nullopt},
      // Letters that some locales' case rules take for the ASCII ones are not.
      {{"/lıst"}, std::nullopt},
      {{"/LİST"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? std::string("no argument") : c.arguments.front());
    EXPECT_EQ(VerbOf(c.arguments), c.verb);
  }
}

// Windows that take the change only while the verb waits, as a window of another thread takes it from its
// queue: the sleep hands each its change in turn.
class LateWindows : public FakeTopLevelWindows {
 public:
  void Hide(WindowHandle window) override { requests.push_back("hide " + HandleText(window)); }
  void Show(WindowHandle window) override { requests.push_back("show " + HandleText(window)); }
};

struct VerbRun {
  int code;
  std::string output, errors;
  int sleeps;
};

VerbRun RunWithFakes(Verb verb, std::vector<std::string> arguments, FakeFileSystem& files, TopLevelWindows& windows,
                     const std::function<void(int sleep)>& onSleep = {}) {
  VerbRun run{};
  const VerbContext context{
      .arguments = arguments,
      .files = files,
      .windows = windows,
      .applicationTitle = u"Zarvik Ver 1.04",
      .output = [&](std::string_view text) { run.output += text; },
      .errors = [&](std::string_view text) { run.errors += text; },
      .sleep =
          [&](std::chrono::milliseconds) {
            ++run.sleeps;
            if (onSleep) onSleep(run.sleeps);
          },
  };
  run.code = RunVerb(verb, context);
  WinClass::ItemList.reset();
  return run;
}

TEST(RunVerb, WaitsForEachWindowAndCountsOneThatHasGoneAsNotTaken) {
  FakeFileSystem files;
  files.files["set.itm"].contents = "Set,late\r\nSet,gone\r\nSet,at once\r\n";
  LateWindows windows;
  windows.windows = {
      {0x10, u"late", u"Set"}, {0x20, u"gone", u"Set"}, {0x30, u"at once", u"Set", false}, {0x40, u"outside", u"Set"}};
  for (auto& window : windows.windows) window.facts.visible = window.visible;
  VerbRun run = RunWithFakes(Verb::hide, {"/hide", "set.itm"}, files, windows, [&](int sleep) {
    if (sleep == 2) windows.windows.erase(windows.windows.begin() + 1);
    if (sleep == 3) windows.windows[0].visible = false;
  });
  EXPECT_EQ(run.code, kVerbNotTaken);
  EXPECT_EQ(run.sleeps, 3) << "until the last window took the change, and no longer";
  EXPECT_EQ(run.errors, "Set,gone,gone\r\n");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(windows.Changes(), (std::vector<std::string>{"hide 00000010", "hide 00000020", "hide 00000030"}));
}

TEST(RunVerb, ListsTheWindowsAsTheWindowDoesWithTheirProcessAndState) {
  FakeFileSystem files;
  FakeTopLevelWindows windows;
  windows.windows = {{0x10, u"a, \"b\"", u"Set"},
                     {0x20, u"Zarvik Ver 1.04", u"TPlovent1"},
                     {0x30, u"", u"Set"},
                     {0x40, u"hidden", u"IME"},
                     {0x50, u"hidden", u"Set", false}};
  windows.windows[0].process = {12, u"a.exe"};
  windows.windows[4].process = {13, u""};
  VerbRun run = RunWithFakes(Verb::list, {"/list"}, files, windows);
  EXPECT_EQ(run.code, kVerbDone);
  EXPECT_EQ(run.output,
            "Title,Class,Handle,Process,State\r\n"
            "\"a, \"\"b\"\"\",Set,00000010,a.exe (12),\r\n"
            "hidden,Set,00000050,(13),hidden\r\n");
  EXPECT_EQ(run.errors, "");
}

// The verbs keep the mark as the window does: /hide leaves it, /list reads it, and /list takes it from a
// window that its program has shown again, which then reads "hidden" when its program hides it.
TEST(RunVerb, HideMarksAndListReadsTheMarkAndTakesItFromAWindowShownAgain) {
  FakeFileSystem files;
  files.files["set.itm"].contents = "Set,marked\r\n";
  FakeTopLevelWindows windows;
  windows.windows = {{0x10, u"marked", u"Set"}};
  windows.windows[0].process = {12, u"a.exe"};
  EXPECT_EQ(RunWithFakes(Verb::hide, {"/hide", "set.itm"}, files, windows).code, kVerbDone);
  EXPECT_EQ(RunWithFakes(Verb::list, {"/list"}, files, windows).output,
            "Title,Class,Handle,Process,State\r\nmarked,Set,00000010,a.exe (12),hidden by Zarvik\r\n");
  windows.windows[0].visible = true;  // its program shows it
  EXPECT_EQ(RunWithFakes(Verb::list, {"/list"}, files, windows).output,
            "Title,Class,Handle,Process,State\r\nmarked,Set,00000010,a.exe (12),\r\n");
  EXPECT_FALSE(windows.windows[0].marked);
  windows.windows[0].visible = false;  // and hides it
  EXPECT_EQ(RunWithFakes(Verb::list, {"/list"}, files, windows).output,
            "Title,Class,Handle,Process,State\r\nmarked,Set,00000010,a.exe (12),hidden\r\n");
}

}  // namespace
}  // namespace zarvik
