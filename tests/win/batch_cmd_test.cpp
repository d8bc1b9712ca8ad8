// Batch lines through Wine's real cmd.exe, with the stand-in for Drusk that logs what it receives: the
// model of Wine's cmd.exe that the writer is checked against gives what the real one does, and the
// writer's lines for hostile titles run Drusk once each with the exact texts, nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "batch_line_models.h"
#include "driver.h"
#include "items/batch_file.h"

namespace zarvik {
namespace {

using e2e::FolderNames;
using e2e::PathBesideTests;
using e2e::Process;
using e2e::ReadBytes;
using e2e::ScratchFolder;
using e2e::WriteBytes;

// What a batch file's run gave: the calls that Drusk logged, and the lines of the file (numbered from 0)
// during which Wine's cmd.exe could not start a program at all. Under load it now and then fails to
// find one it found a moment before and says so: "Can't recognize 'Drusk ...' as an internal or
// external command, or batch script." That start is lost on its way: Drusk never ran.
struct BatchRun {
  std::vector<std::vector<std::string>> calls;
  std::set<std::size_t> lostStarts;
};

// Runs the file with cmd.exe under the Unix locale (whose OEM code page it reads the file in), drusk.exe
// beside it, its output beside the folder. cmd.exe echoes each line before it runs it, after its prompt
// (the folder and ">"), so that a start it reports lost is the line of the last echo before the report.
BatchRun RunBatchFile(const std::string& folder, const std::string& contents, const std::string& locale) {
  CopyFileW(e2e::Wide(PathBesideTests("drusk.exe")).c_str(), e2e::Wide(folder + "\\drusk.exe").c_str(), FALSE);
  WriteBytes(folder + "\\run.bat", contents);
  const std::string log = folder + "\\..\\drusk.log", output = folder + "\\..\\cmd.txt";
  std::filesystem::remove(log);
  std::filesystem::remove(output);
  Process cmd({.exePath = "C:\\windows\\system32\\cmd.exe",
               .arguments = {"/c", "run.bat >..\\cmd.txt 2>&1"},
               .environment = {{"DRUSK_LOG", log}},
               .workingFolder = folder,
               .locale = locale});
  // A file of 400 lines starts Drusk about a thousand times: 65 to 70 s alone, twice that and more while
  // the other tree's tests run beside it.
  EXPECT_TRUE(cmd.WaitForExit(std::chrono::seconds(240)).has_value()) << "cmd.exe did not end";
  BatchRun run{e2e::ReadDruskLog(log), {}};
  std::istringstream echoed(ReadBytes(output));
  std::optional<std::size_t> line;
  for (std::string text; std::getline(echoed, text);) {
    if (text.size() > 3 && text[1] == ':' && text[2] == '\\' && text.find('>') != std::string::npos)
      line = line ? *line + 1 : 0;
    else if (text.rfind("Can't recognize '", 0) == 0) run.lostStarts.insert(line.value_or(0));
  }
  return run;
}

// Lines of quotes, backslashes, carets, blanks and ampersands that start Drusk again, each followed by a
// line that marks its end in the log with its number. A line during which Wine's cmd.exe lost a start
// (its own, or its end's, whose loss also merges the next line's calls into it) is run again alone, said
// on stderr, up to three times; a call missing without a lost start fails the test.
TEST(WineCmd, RunsLinesOfQuotesAndCaretsAsTheModelOfItSays) {
  std::mt19937 random(1717);
  static constexpr const char* pieces[] = {"\"", "\"", "\"", "\\", "a", " ", "^", "&Drusk "};
  std::vector<std::string> lines;
  for (int i = 0; i < 400; ++i) {
    std::string line = "Drusk ";
    for (int n = 1 + static_cast<int>(random() % 9); n > 0; --n) line += pieces[random() % std::size(pieces)];
    line += 'a';  // a caret at the end would join the next line
    lines.push_back(line);
  }
  const std::string folder = ScratchFolder("wine-cmd-model") + "\\run";
  std::filesystem::create_directory(folder);
  // The calls of each line, by its number; the lines still to run.
  std::map<std::size_t, std::vector<std::vector<std::string>>> calls;
  std::vector<std::size_t> toRun(lines.size());
  std::iota(toRun.begin(), toRun.end(), 0);
  for (int attempt = 1; !toRun.empty(); ++attempt) {
    ASSERT_LE(attempt, 3) << "Wine's cmd.exe lost a start of Drusk three times in a row";
    std::string contents;
    for (std::size_t number : toRun) contents += lines[number] + "\r\nDrusk == " + std::to_string(number) + "\r\n";
    const BatchRun run = RunBatchFile(folder, contents, "C.UTF-8");
    std::set<std::size_t> again;
    for (std::size_t lost : run.lostStarts) {
      again.insert(toRun[lost / 2]);
      if (lost % 2 == 1 && lost / 2 + 1 < toRun.size()) again.insert(toRun[lost / 2 + 1]);
    }
    std::vector<std::vector<std::string>> pending;
    std::set<std::size_t> ended;
    for (const std::vector<std::string>& call : run.calls) {
      if (call.size() == 2 && call[0] == "==") {
        const std::size_t number = std::stoul(call[1]);
        ended.insert(number);
        if (!again.count(number)) calls[number] = pending;
        pending.clear();
      } else {
        pending.push_back(call);
      }
    }
    for (std::size_t number : toRun)
      EXPECT_TRUE(ended.count(number) || again.count(number))
          << "the end of line " << number << " was not logged, and no start lost";
    if (!again.empty())
      e2e::ReportRepeat("program start", "Wine's cmd.exe could not start Drusk during " + std::to_string(again.size()) +
                                             " of the lines; they run again");
    toRun.assign(again.begin(), again.end());
  }

  const BatchEncoding western = model::SystemEncoding(1252, 437);
  std::size_t known = 0;
  for (std::size_t number = 0; number < lines.size(); ++number) {
    const std::string& line = lines[number];
    SCOPED_TRACE(line);
    const model::CmdBatchRun run = model::ParseBatchFile(line + "\r\n", CodePage(437), model::Cmd::wine);
    if (run.unknown) continue;
    ++known;
    std::vector<std::vector<std::string>> modelled;
    for (const std::string& command : run.commands) {
      std::vector<std::string> argv = model::SplitArguments(command, western.ansi);
      argv.erase(argv.begin());
      modelled.push_back(argv);
    }
    EXPECT_EQ(calls[number], modelled);
  }
  EXPECT_GT(known, lines.size() / 2) << "the model knows too few of the lines";
}

// The systems the hostile titles are written on: the Unix locale that gives Wine its code pages, and
// those code pages.
struct System {
  const char* locale;
  unsigned ansi, oem;
};
constexpr System kWestern{"C.UTF-8", 1252, 437}, kJapanese{"ja_JP.UTF-8", 932, 932}, kRussian{"ru_RU.UTF-8", 1251, 866};

struct Hostile {
  const System& system;
  std::string title;  // in the system's ANSI code page
};

// Every title the earlier writer let run another command or empty a file, or gave Drusk changed, and
// others of the same kinds. ソ is 83 5C and 表 95 5C in 932; ё (B8 in 1251) is F1 in 866, a lead byte in 932.
const Hostile kHostileTitles[] = {
    {kWestern, R"(""" & drusk injected)"},
    {kWestern, R"(a""">..\victim.txt)"},
    {kWestern, R"("^" & x)"},
    {kWestern, R"~("(x")")~"},
    {kWestern, R"(x"^a\")"},
    {kWestern, R"(x" & drusk injected & ")"},
    {kWestern, R"("a&b" | c ^ (d) < e)"},
    {kWestern, R"("""|drusk injected|)"},
    {kWestern, "Caf\xE9 \"cr\xE8me\" & drusk injected"},
    {kJapanese, "\x83\x5C\"\x95\x5C\"\" & drusk injected"},
    {kJapanese, "\"\x83|drusk piped"},
    {kJapanese, "\"\x83^& drusk amp & x"},
    {kJapanese, R"(a""">..\victim.txt)"},
    {kRussian, R"("""|drusk injected|)"},
    {kRussian, "\xB8\"\" & drusk injected"},
    {kRussian, "\xB8\"^\" > ..\\victim.txt"},
};

// Each title's line, written for its system, run by Wine's cmd.exe under its own locale and under the
// others: one call of Drusk per line, with the exact texts under its own; nothing else run, no file
// made, the victim file beside the folder intact. (The earlier writer's lines for the first two titles
// ran `drusk injected` and emptied the victim file.)
TEST(WineCmd, HostileTitlesRunDruskOnceWithTheExactTextsAndNothingElse) {
  const std::string scratch = ScratchFolder("wine-cmd-hostile");
  const std::string folder = scratch + "\\run";
  std::filesystem::create_directory(folder);
  const std::string victim = scratch + "\\victim.txt";
  for (const System* system : {&kWestern, &kJapanese, &kRussian}) {
    SCOPED_TRACE(system->locale);
    const BatchEncoding encoding = model::SystemEncoding(system->ansi, system->oem);
    std::string contents;
    std::vector<std::vector<std::string>> expected;
    for (const Hostile& hostile : kHostileTitles) {
      if (&hostile.system != system) continue;
      const auto line = BatchLine("ZvBatch", hostile.title, encoding);
      ASSERT_TRUE(std::holds_alternative<std::string>(line)) << hostile.title;
      contents += std::get<std::string>(line);
      expected.push_back({"ZvBatch", hostile.title});
    }
    for (const System* reader : {&kWestern, &kJapanese, &kRussian}) {
      SCOPED_TRACE(std::string("run under ") + reader->locale);
      WriteBytes(victim, "precious data");
      const std::vector<std::vector<std::string>> calls = RunBatchFile(folder, contents, reader->locale).calls;
      if (reader == system) {
        EXPECT_EQ(calls, expected);
      }
      EXPECT_EQ(calls.size(), expected.size());
      // Read in another code page the texts may change (a trail byte taken for a backslash), never the calls.
      for (const std::vector<std::string>& call : calls) {
        EXPECT_TRUE(!call.empty() && call.front() == "ZvBatch") << "a call of another command";
      }
      EXPECT_EQ(ReadBytes(victim), "precious data");
      EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"drusk.exe", "run.bat"})) << "a file made";
    }
  }
}

}  // namespace
}  // namespace zarvik
