// Figures on zarvik.exe for a person to read: Refresh and sorting (by title, and by State, which reads every
// row's State first) against the bare work they cannot avoid,
// start-up against a minimal window program, memory a row, the exe's size and imports. Nothing is
// asserted; the targets are printed beside the figures. Inside zarvik.exe, paint_probe.dll notes when the
// list has painted and how long a column click's handler took. scripts/bench.sh runs each part in a
// wineserver of its own, with every process pinned to one CPU:
//   zarvik_bench exe | startup | windows N
// Every figure comes from kRepeats interleaved repeats of the same run (the start-up, whose repeats take
// a fraction of a second and spread by a tenth, from kStartupRepeats) and is printed as the median with
// the lowest and highest value seen.
#include "driver.h"
#include "paint_probe.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zarvik::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using bench::PerformanceCount;
constexpr int kRepeats = 7;
constexpr int kStartupRepeats = 21;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds between two readings of the performance counter.
double CountSeconds(LONG64 from, LONG64 to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to - from) / static_cast<double>(frequency.QuadPart);
}

class Samples {
 public:
  void Add(double value) { values_.push_back(value); }
  double Median() const {
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }
  double Low() const { return *std::min_element(values_.begin(), values_.end()); }
  double High() const { return *std::max_element(values_.begin(), values_.end()); }
  double operator[](std::size_t index) const { return values_[index]; }
  std::size_t size() const { return values_.size(); }

 private:
  std::vector<double> values_;
};

// "0.1234 s [0.1200 .. 0.1300]": the median, then the lowest and highest of the repeats.
std::string Spread(const Samples& samples, double scale = 1, const char* unit = " s", const char* format = "%.4f") {
  char median[32], low[32], high[32];
  std::snprintf(median, sizeof median, format, samples.Median() * scale);
  std::snprintf(low, sizeof low, format, samples.Low() * scale);
  std::snprintf(high, sizeof high, format, samples.High() * scale);
  return std::string(median) + unit + " [" + low + " .. " + high + "]";
}

// The ratio of each repeat's pair, measured next to each other.
Samples PairRatios(const Samples& measured, const Samples& baseline) {
  Samples ratios;
  for (std::size_t i = 0; i < measured.size(); ++i) ratios.Add(measured[i] / baseline[i]);
  return ratios;
}

// A target of 0 prints the ratio alone, for a figure that only explains another.
void PrintRatio(const char* what, const Samples& measured, const Samples& baseline, double target) {
  Samples ratios = PairRatios(measured, baseline);
  std::printf("  %-56s %s\n  %-56s %s\n  %-56s ratio %s", what, Spread(measured).c_str(), "  against",
              Spread(baseline).c_str(), "", Spread(ratios, 1, "", "%.2f").c_str());
  if (target > 0) std::printf("  (target <= %.2f)%s", target, ratios.Median() <= target ? "" : "  MISSED");
  std::printf("\n");
}

PROCESS_MEMORY_COUNTERS MemoryOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory{sizeof memory};
  GetProcessMemoryInfo(process, &memory, sizeof memory);
  return memory;
}

double Megabytes(SIZE_T bytes) { return static_cast<double>(bytes) / (1024 * 1024); }

// ---- exe

// The DLL names of the executable's import table.
std::vector<std::string> ImportedDlls(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(file)), {});
  auto at = [&](std::size_t offset, std::size_t size) {
    if (offset + size > image.size()) throw std::runtime_error(path + " is not a valid executable");
    return image.data() + offset;
  };
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS)));
  auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      at(dos->e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader,
         nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER)));
  auto fileOffset = [&](DWORD rva) -> std::size_t {
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i)
      if (rva >= sections[i].VirtualAddress && rva < sections[i].VirtualAddress + sections[i].Misc.VirtualSize)
        return rva - sections[i].VirtualAddress + sections[i].PointerToRawData;
    throw std::runtime_error(path + ": an address outside every section");
  };
  std::vector<std::string> dlls;
  DWORD importsRva = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  if (importsRva == 0) return dlls;
  for (std::size_t offset = fileOffset(importsRva);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(offset, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
    if (import->Name == 0) break;
    dlls.emplace_back(at(fileOffset(import->Name), 1));
  }
  return dlls;
}

void MeasureExe() {
  std::string path = PathBesideTests("zarvik.exe");
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  double kilobytes = static_cast<double>(file.tellg()) / 1024;
  std::printf("zarvik.exe: %.1f KB (target <= 400 KB)%s; imports:", kilobytes, kilobytes <= 400 ? "" : "  MISSED");
  for (const std::string& dll : ImportedDlls(path)) std::printf(" %s", dll.c_str());
  std::printf("\n");
}

// ---- start-up

struct Startup {
  double seconds;
  SIZE_T peakWorkingSet;  // of the started program, once its window is shown
};

// From process creation until a shown window of the process bears the caption. A program that ends
// first, or shows nothing within a minute, stops the benchmark with what was seen.
Startup StartupOf(const std::string& exe, std::string_view captionUtf8) {
  Clock::time_point start = Clock::now();
  Process process({exe});
  HWND shown = nullptr;
  bool ended = false;
  WaitUntil(
      [&] {
        for (HWND window : TopLevelWindowsOf(process.Id())) {
          RECT rect = StateOf(window).rect;
          if (IsWindowVisible(window) && rect.right > rect.left && WindowTextUtf8(window) == captionUtf8)
            shown = window;
        }
        ended = shown == nullptr && !process.Running();
        return shown != nullptr || ended;
      },
      milliseconds(60000), milliseconds(1));
  double seconds = SecondsSince(start);
  if (ended) throw std::runtime_error(exe + " ended without showing its window");
  if (!shown) throw std::runtime_error("no window of " + exe + " within a minute");
  WaitForInputIdle(process.Handle(), 10000);
  Startup startup{seconds, MemoryOf(process.Handle()).PeakWorkingSetSize};
  PostMessageW(shown, WM_CLOSE, 0, 0);
  if (!process.WaitForExit(milliseconds(30000))) throw std::runtime_error(exe + " did not end on WM_CLOSE");
  return startup;
}

// Besides the minimal window program, the same with the common controls (minimal_common_controls.exe):
// the share of zarvik's extra time that any program with a list view pays before its first window; and
// the same showing a list view of five columns (minimal_list_view.exe): what such a program pays for its
// list view beside.
void MeasureStartup() {
  struct Program {
    std::string exe;
    const char* caption;
    Samples seconds;
    SIZE_T peakWorkingSet = 0;
  };
  Program programs[] = {{PathBesideTests("minimal_window.exe"), "Minimal window"},
                        {PathBesideTests("minimal_common_controls.exe"), "Minimal window"},
                        {PathBesideTests("minimal_list_view.exe"), "Minimal window"},
                        {PathBesideTests("zarvik.exe"), kMainCaption}};
  Program &minimal = programs[0], &controls = programs[1], &listView = programs[2], &zarvik = programs[3];
  // Once each unmeasured: the first start of a program in a Wine prefix also sets up the prefix's services.
  for (Program& program : programs) StartupOf(program.exe, program.caption);
  for (int i = 0; i < kStartupRepeats; ++i) {
    // Each in turn first, so that none always starts just after the same other one has ended.
    for (std::size_t turn = 0; turn < std::size(programs); ++turn) {
      Program& program = programs[(i + turn) % std::size(programs)];
      Startup startup = StartupOf(program.exe, program.caption);
      program.seconds.Add(startup.seconds);
      program.peakWorkingSet = std::max(program.peakWorkingSet, startup.peakWorkingSet);
    }
  }
  std::printf("start-up, %d repeats: median [lowest .. highest]\n", kStartupRepeats);
  PrintRatio("zarvik to its first listing", zarvik.seconds, minimal.seconds, 1.25);
  PrintRatio("with the common controls, against it", controls.seconds, minimal.seconds, 0);
  PrintRatio("zarvik, against that", zarvik.seconds, controls.seconds, 0);
  PrintRatio("with a list view too, against the minimal one", listView.seconds, minimal.seconds, 0);
  PrintRatio("zarvik, against that", zarvik.seconds, listView.seconds, 0);
  std::printf("  peak working set after start-up: zarvik %.1f MB, minimal window program %.1f MB\n",
              Megabytes(zarvik.peakWorkingSet), Megabytes(minimal.peakWorkingSet));
}

// ---- Refresh, sorting and memory at many windows

// paint_probe.dll put into a zarvik.exe, on the thread of its list view, and the times it notes there. A
// hook loads it and is taken away again; the probe is in place once it has noted a paint.
class ProgramProbe {
 public:
  explicit ProgramProbe(HWND list) : list_(list), thread_(GetWindowThreadProcessId(list, nullptr)) {
    wchar_t name[64];
    bench::ProbeTimesName(thread_, name);
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(bench::ProbeTimes), name);
    void* view = mapping_ ? MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(bench::ProbeTimes)) : nullptr;
    times_ = static_cast<bench::ProbeTimes*>(view);
    if (times_ == nullptr) throw std::runtime_error("cannot make the paint probe's memory");
    times_->list = static_cast<UINT64>(reinterpret_cast<UINT_PTR>(list));
    module_ = LoadLibraryW(Wide(PathBesideTests("paint_probe.dll")).c_str());
    auto procedure =
        module_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, "PutProbeInPlace")))
                : nullptr;
    HHOOK hook = procedure ? SetWindowsHookExW(WH_CALLWNDPROC, procedure, module_, thread_) : nullptr;
    if (!hook) throw std::runtime_error("cannot set the paint probe on zarvik's thread");
    // A sent message loads the library into the program, which subclasses the windows; a paint shows it.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(list, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    UnhookWindowsHookEx(hook);
    LONG paints = times_->paints;
    InvalidateRect(list, nullptr, FALSE);
    if (!WaitUntil([&] { return times_->paints != paints; }, milliseconds(10000), milliseconds(1)))
      throw std::runtime_error("the paint probe noted no paint of the list");
  }
  ~ProgramProbe() {
    FreeLibrary(module_);
    UnmapViewOfFile(times_);
    CloseHandle(mapping_);
  }
  ProgramProbe(const ProgramProbe&) = delete;
  ProgramProbe& operator=(const ProgramProbe&) = delete;

  const volatile bench::ProbeTimes& Times() const { return *times_; }
  // When the first paint of the list after the mark (a paint count) ended; fails after 30 s without one.
  LONG64 PaintEndAfter(LONG mark) const {
    if (!WaitUntil([&] { return times_->paints != mark; }, milliseconds(30000), milliseconds(1)))
      throw std::runtime_error("the list did not paint");
    return times_->paintEnd;
  }
  // The seconds of the column click's handler after the mark (a count of those handlers).
  double ColumnClickSecondsAfter(LONG mark) const {
    if (!WaitUntil([&] { return times_->columnClicks != mark; }, milliseconds(30000), milliseconds(1)))
      throw std::runtime_error("no column click's handler returned");
    return CountSeconds(times_->columnClickStart, times_->columnClickEnd);
  }

 private:
  HWND list_;
  DWORD thread_;
  HANDLE mapping_ = nullptr;
  bench::ProbeTimes* times_ = nullptr;
  HMODULE module_ = nullptr;
};

struct BareListing {
  double seconds;
  int windows;
};

// How bare_listing.exe reads the class names: every window's by GetClassNameW; each distinct one once, by
// the class atom; or as a listing must (the floor): each distinct one once, and only of the windows with a
// title, after who each of those is.
enum class ClassReads { everyWindow, once, floor };

// The bare enumeration, timed inside a process of its own (bare_listing.exe), with or without a window.
BareListing BareEnumeration(bool withWindow, const std::string& resultPath,
                            ClassReads classes = ClassReads::everyWindow) {
  std::vector<std::string> arguments;
  if (withWindow) arguments.push_back("--window");
  if (classes == ClassReads::once) arguments.push_back("--class-once");
  if (classes == ClassReads::floor) arguments.push_back("--floor");
  arguments.push_back(resultPath);
  Process process({PathBesideTests("bare_listing.exe"), arguments});
  std::optional<DWORD> code = process.WaitForExit(milliseconds(120000));
  if (code != 0u) throw std::runtime_error("bare_listing.exe failed");
  BareListing listing{};
  std::ifstream(resultPath) >> listing.seconds >> listing.windows;
  if (listing.windows <= 0) throw std::runtime_error("bare_listing.exe wrote no result");
  return listing;
}

double CpuSeconds(HANDLE process) {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(process, &created, &ended, &kernel, &user);
  auto seconds = [](FILETIME time) {
    return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Once the fixture has made its windows, Wine and the X server go on working on them for a while, and
// enumerations meanwhile are slower: wait until the fixture spends no more time and three enumerations
// in a row take about as long.
void Settle(Fixture& fixture, const std::string& resultPath) {
  Clock::time_point start = Clock::now();
  WaitForInputIdle(fixture.process().Handle(), 60000);
  for (double before = -1, now = CpuSeconds(fixture.process().Handle()); now != before && SecondsSince(start) < 60;) {
    Sleep(500);
    before = now;
    now = CpuSeconds(fixture.process().Handle());
  }
  std::vector<double> recent;
  for (int i = 0; i < 30; ++i) {
    recent.push_back(BareEnumeration(false, resultPath).seconds);
    if (recent.size() < 3) continue;
    auto [low, high] = std::minmax_element(recent.end() - 3, recent.end());
    if (*high <= *low * 1.05) break;
  }
  std::printf("  the fixture settled in %.1f s\n", SecondsSince(start));
}

double ClickSeconds(Zarvik& zarvik, std::string_view caption) {
  HWND button = zarvik.Button(caption);
  Clock::time_point start = Clock::now();
  ClickButton(button);
  return SecondsSince(start);
}

struct RefreshTimes {
  double handler;  // from the click until the handler has returned
  double painted;  // until the list has painted its visible rows, their Process and State read
};

RefreshTimes RefreshSeconds(Zarvik& zarvik, const ProgramProbe& probe) {
  HWND button = zarvik.Button("&Refresh");
  LONG paints = probe.Times().paints;
  LONG64 start = PerformanceCount();
  ClickButton(button);
  LONG64 handled = PerformanceCount();
  return {CountSeconds(start, handled), CountSeconds(start, probe.PaintEndAfter(paints))};
}

// A character typed into the filter field, as the keyboard gives it to the field (WM_CHAR), until the list
// has painted the rows the filter keeps.
double FilterKeySeconds(HWND field, const ProgramProbe& probe, wchar_t key) {
  LONG paints = probe.Times().paints;
  LONG64 start = PerformanceCount();
  PostMessageW(field, WM_CHAR, key, 1);
  return CountSeconds(start, probe.PaintEndAfter(paints));
}

// Empties the filter field, as Esc in it does, and waits until the list has painted every row again.
void ClearFilter(HWND field, const ProgramProbe& probe) {
  LONG paints = probe.Times().paints;
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  probe.PaintEndAfter(paints);
}

// A sort from the header click: until the list reads sorted from outside, and the handler's own time.
struct SortTimes {
  double whole;
  double handler;
};

// The title sort's comparison, as zarvik.exe makes it: the Unicode texts in the thread's locale.
bool CollatesBefore(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(GetThreadLocale(), 0, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_LESS_THAN;
}

// A header click sorts the titles ascending after a Refresh; the sort has ended when the first row is the
// title that collates first among the rows listed now (reading a row waits while the program is busy).
// A click that sorted nothing, or not ascending, is followed by another until the list is ascending; the
// last click is the one timed.
SortTimes SortSeconds(Zarvik& zarvik, const ProgramProbe& probe) {
  RemoteListView list = zarvik.List();
  std::vector<ListRow> rows = list.Rows();
  if (rows.empty()) throw std::runtime_error("nothing is listed to sort");
  std::string first = std::min_element(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
                        return CollatesBefore(Wide(a.title), Wide(b.title));
                      })->title;
  auto ascending = [&] { return list.ItemText(0, 0) == first; };
  constexpr int kClicks = 4;
  for (int click = 0; click < kClicks; ++click) {
    BringToForeground(zarvik.MainWindow());
    // Apart from the previous click by more than a double click's time, whoever counts the clicks.
    Sleep(GetDoubleClickTime() + 50);
    // The pointer goes to the header before the clock starts: moving it starts a program.
    if (!MovePointer(list.Header(), list.HeaderItemCentre(0)))
      throw std::runtime_error("the pointer did not reach the header");
    LONG handlers = probe.Times().columnClicks;
    Clock::time_point start = Clock::now();
    list.ClickHeader(0);
    // Polled every millisecond: on the one CPU of the run, a busier poll would slow the sort it waits for.
    if (WaitUntil(ascending, milliseconds(30000), milliseconds(1)))
      return {SecondsSince(start), probe.ColumnClickSecondsAfter(handlers)};
    std::fprintf(stderr, "zarvik_bench: a title click left \"%s\" first, not \"%s\"; clicking again\n",
                 list.ItemText(0, 0).c_str(), first.c_str());
  }
  throw std::runtime_error("the title column did not sort ascending in " + std::to_string(kClicks) + " clicks");
}

double KeysSortSeconds(const std::vector<ListRow>& rows) {
  std::vector<std::wstring> titles;
  for (const ListRow& row : rows) titles.push_back(Wide(row.title));
  Clock::time_point start = Clock::now();
  std::sort(titles.begin(), titles.end(), CollatesBefore);
  return SecondsSince(start);
}

struct BareStates {
  double seconds;
  int rows;
  std::string first, last;  // handle texts of the first and the last row sorted ascending
};

BareStates BareStateSort(const std::string& resultPath) {
  Process process({PathBesideTests("bare_states.exe"), {resultPath}});
  std::optional<DWORD> code = process.WaitForExit(milliseconds(120000));
  if (code != 0u) throw std::runtime_error("bare_states.exe failed");
  BareStates states{};
  std::ifstream(resultPath) >> states.seconds >> states.rows >> states.first >> states.last;
  if (states.rows <= 0) throw std::runtime_error("bare_states.exe wrote no result");
  return states;
}

// A click on the State header just after a Refresh reads every row's State and sorts ascending; the sort
// has ended when the first and the last row are those of the same sort made by bare_states.exe. A list
// that already begins and ends so cannot tell, and stops the benchmark.
SortTimes StateSortSeconds(Zarvik& zarvik, const BareStates& expected, const ProgramProbe& probe) {
  RemoteListView list = zarvik.List();
  auto sorted = [&] {
    int count = list.Count();
    return count > 0 && list.ItemText(0, 2) == expected.first && list.ItemText(count - 1, 2) == expected.last;
  };
  if (sorted()) throw std::runtime_error("the list begins and ends as the State sort would before the click");
  BringToForeground(zarvik.MainWindow());
  Sleep(GetDoubleClickTime() + 50);
  LONG handlers = probe.Times().columnClicks;
  Clock::time_point start = Clock::now();
  list.ClickHeader(4);
  if (!WaitUntil(sorted, milliseconds(60000), milliseconds(1))) {
    throw std::runtime_error("the State column did not sort as bare_states.exe sorted it (first " +
                             list.ItemText(0, 2) + ", expected " + expected.first + ")");
  }
  return {SecondsSince(start), probe.ColumnClickSecondsAfter(handlers)};
}

// ---- the command line's /list

// From the process's creation until it has ended, its standard output going to the file; the lines written.
struct ListingRun {
  double seconds;
  std::size_t lines;
};

ListingRun ListingProcess(const std::string& exe, const std::vector<std::string>& arguments,
                          const std::string& outputPath) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(Wide(outputPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + outputPath);
  Clock::time_point start = Clock::now();
  std::optional<DWORD> code;
  {
    Process process({.exePath = exe, .arguments = arguments, .standardOutput = output, .standardError = output});
    code = process.WaitForExit(milliseconds(300000));
  }
  double seconds = SecondsSince(start);
  CloseHandle(output);
  if (code != 0u) throw std::runtime_error(exe + " failed");
  std::string bytes = ReadBytes(outputPath);
  return {seconds, static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'))};
}

// zarvik.exe /list, from its start to its end, against a program that starts and does the bare
// enumeration (bare_list.exe), and against the same reading each window's Process and State as /list does.
void MeasureCommandLineList(const std::string& scratch) {
  const std::string zarvik = PathBesideTests("zarvik.exe"), bare = PathBesideTests("bare_list.exe");
  const std::string outputPath = scratch + "\\list.csv";
  auto zarvikRun = [&] { return ListingProcess(zarvik, {"/list"}, outputPath); };
  auto bareRun = [&] { return ListingProcess(bare, {}, outputPath); };
  auto statesRun = [&] { return ListingProcess(bare, {"--states"}, outputPath); };
  zarvikRun(), bareRun(), statesRun();  // unmeasured once each
  Samples list, enumeration, states;
  std::size_t rows = 0;
  for (int i = 0; i < kStartupRepeats; ++i) {
    // Each in turn first.
    for (int turn = 0; turn < 3; ++turn) {
      switch ((turn + i) % 3) {
        case 0: {
          ListingRun run = zarvikRun();
          list.Add(run.seconds);
          rows = run.lines - 1;
          break;
        }
        case 1: enumeration.Add(bareRun().seconds); break;
        case 2: states.Add(statesRun().seconds); break;
      }
    }
  }
  std::printf("  zarvik.exe /list: %zu rows\n", rows);
  PrintRatio("/list, against the bare enumeration", list, enumeration, 1.3);
  PrintRatio("/list, against it with Process and State", list, states, 0);
  PrintRatio("Process and State, against the bare enumeration", states, enumeration, 0);
}

void MeasureAt(int count) {
  std::string scratch = ScratchFolder("bench");
  std::string resultPath = scratch + "\\bare.txt";
  // The same program listing a few rows, which it paints as the other paints its first rows, reading
  // their Process and State (which loads the libraries that reading needs), and drawing every character
  // of the fixture's titles and classes (the fonts keep what they have drawn): an item file that names
  // those windows restricts every listing.
  const std::vector<FixtureWindow> fewWindows = {{"abcdefghijklmnopq", "FixtureAlpha"},
                                                 {"rstuvwxyzABCDEFGH", "FixtureBeta"},
                                                 {"IJKLMNOPQRSTUVWXY", "fixturegamma"},
                                                 {"Z0123456789 -_.", "FixtureDelta2"},
                                                 {"the few rows", "Fixture_Epsilon"}};
  std::string fewFile = scratch + "\\few windows.itm";
  {
    std::ofstream lines(fewFile, std::ios::binary);
    for (const FixtureWindow& window : fewWindows) lines << window.className << "," << window.title << "\r\n";
  }

  std::printf("%d fixture windows, %d repeats: median [lowest .. highest]\n", count, kRepeats);
  Fixture fixture({.windows = fewWindows, .count = count});
  Settle(fixture, resultPath);
  MeasureCommandLineList(scratch);
  Zarvik zarvik({}, milliseconds(300000));
  Zarvik few({fewFile}, milliseconds(60000));
  // One above the other, clear of the fixture's windows in the top left corner: each list is painted whole.
  SetWindowPos(zarvik.MainWindow(), nullptr, 360, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(few.MainWindow(), nullptr, 360, 460, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ProgramProbe probe(zarvik.List().Window());
  ProgramProbe singleProbe(few.List().Window());  // its memory as the other's, the probe's library in it
  // Unmeasured once each: the first listing after a start is slower for every reader.
  RefreshSeconds(zarvik, probe);
  ClickSeconds(few, "&Refresh");
  BareEnumeration(false, resultPath);

  Samples handled, painted, windowless, windowed, classOnce, listingFloor, idleClick;
  int enumerated = 0;
  for (int i = 0; i < kRepeats; ++i) {
    auto bare = [&] {
      BareListing alone = BareEnumeration(false, resultPath);
      windowless.Add(alone.seconds);
      enumerated = alone.windows;
      windowed.Add(BareEnumeration(true, resultPath).seconds);
      classOnce.Add(BareEnumeration(false, resultPath, ClassReads::once).seconds);
      listingFloor.Add(BareEnumeration(false, resultPath, ClassReads::floor).seconds);
    };
    if (i % 2 == 0) bare();
    RefreshTimes refresh = RefreshSeconds(zarvik, probe);
    handled.Add(refresh.handler);
    painted.Add(refresh.painted);
    if (i % 2 == 1) bare();
    ClickSeconds(few, "&Refresh");                 // the same history for the program that lists a few rows
    idleClick.Add(ClickSeconds(zarvik, "&Show"));  // nothing is selected: the click's own cost
  }
  // The filter: after a Refresh no row's Process has been read, so the first character reads those of the
  // rows whose title and class do not hold it; the second finds them read. Then a Refresh with the filter
  // kept, against the bare enumeration in the same turns.
  HWND field = zarvik.FilterField();
  Samples firstKey, secondKey, filteredRefresh, filterBare;
  std::size_t shownAfterFirst = 0, shownAfterSecond = 0;
  for (int i = 0; i < kRepeats; ++i) {
    if (i % 2 == 0) filterBare.Add(BareEnumeration(false, resultPath).seconds);
    ClearFilter(field, probe);
    ClickSeconds(zarvik, "&Refresh");
    firstKey.Add(FilterKeySeconds(field, probe, L'q'));
    shownAfterFirst = static_cast<std::size_t>(zarvik.List().Count());
    secondKey.Add(FilterKeySeconds(field, probe, L'Z'));
    shownAfterSecond = static_cast<std::size_t>(zarvik.List().Count());
    filteredRefresh.Add(RefreshSeconds(zarvik, probe).painted);
    if (i % 2 == 1) filterBare.Add(BareEnumeration(false, resultPath).seconds);
  }
  ClearFilter(field, probe);
  // As a user filters: Ctrl+F after the Refresh, then the first character a second later.
  Samples enteredKey;
  std::size_t shownAfterEntered = 0;
  for (int i = 0; i < kRepeats; ++i) {
    ClickSeconds(zarvik, "&Refresh");
    BringToForeground(zarvik.MainWindow());
    PressKeys({VK_CONTROL, 'F'});
    Sleep(1000);
    enteredKey.Add(FilterKeySeconds(field, probe, L'q'));
    shownAfterEntered = static_cast<std::size_t>(zarvik.List().Count());
    ClearFilter(field, probe);
  }

  std::vector<ListRow> rows = zarvik.List().Rows();
  PROCESS_MEMORY_COUNTERS full = MemoryOf(zarvik.process().Handle());
  PROCESS_MEMORY_COUNTERS fewMemory = MemoryOf(few.process().Handle());

  Samples sort, sortHandler, keys;
  for (int i = 0; i < kRepeats; ++i) {
    ClickSeconds(zarvik, "&Refresh");  // unsorted again, and the next click sorts ascending
    SortTimes times = SortSeconds(zarvik, probe);
    sort.Add(times.whole);
    sortHandler.Add(times.handler);
    keys.Add(KeysSortSeconds(rows));
  }

  Samples stateSort, stateSortHandler, bareStates;
  for (int i = 0; i < kRepeats; ++i) {
    ClickSeconds(zarvik, "&Refresh");  // nothing read, unsorted, and the next click sorts ascending
    BareStates expected = BareStateSort(resultPath);
    SortTimes times = StateSortSeconds(zarvik, expected, probe);
    stateSort.Add(times.whole);
    stateSortHandler.Add(times.handler);
    // The baseline in turn before and after the click.
    bareStates.Add(i % 2 == 0 ? expected.seconds : BareStateSort(resultPath).seconds);
  }

  double rowCount = static_cast<double>(rows.size());
  std::printf("  %d top-level windows, %zu rows listed\n", enumerated, rows.size());
  PrintRatio("Refresh to the paint, against the bare enumeration", painted, windowless, 1.0);
  PrintRatio("Refresh to its handler's end, against it", handled, windowless, 0);
  PrintRatio("Refresh to the paint, against it with a window", painted, windowed, 1.0);
  PrintRatio("Refresh to the paint, against it reading each class once", painted, classOnce, 0);
  PrintRatio("Refresh to the paint, against what a listing must read", painted, listingFloor, 0);
  PrintRatio("Refresh to its handler's end, against what a listing must read", handled, listingFloor, 0);
  std::printf(
      "  zarvik's own cost a row (Refresh to the paint minus bare enumeration): %.2f us; with a window: %.2f us\n",
      (painted.Median() - windowless.Median()) / rowCount * 1e6,
      (painted.Median() - windowed.Median()) / rowCount * 1e6);
  std::printf(
      "  the bare enumeration a window: %.2f us; with a window: %.2f us; reading each class once: %.2f us;"
      " what a listing must read: %.2f us\n",
      windowless.Median() / enumerated * 1e6, windowed.Median() / enumerated * 1e6,
      classOnce.Median() / enumerated * 1e6, listingFloor.Median() / enumerated * 1e6);
  std::printf("  a click on Show with nothing selected: %s\n", Spread(idleClick, 1000, " ms", "%.2f").c_str());
  auto printKey = [&](const char* what, const Samples& key, std::size_t shown) {
    std::printf("  %s to the narrowed list painted (%zu of %zu rows): %s (target <= 50 ms)%s\n", what, shown,
                rows.size(), Spread(key, 1000, " ms", "%.1f").c_str(), key.Median() <= 0.050 ? "" : "  MISSED");
  };
  printKey("filter, first character a second after Ctrl+F,", enteredKey, shownAfterEntered);
  printKey("filter, first character at once after a Refresh,", firstKey, shownAfterFirst);
  printKey("filter, second character,", secondKey, shownAfterSecond);
  PrintRatio("filter, first character, against the bare enumeration", firstKey, filterBare, 0);
  PrintRatio("Refresh to the paint with the filter kept, against it", filteredRefresh, filterBare, 0);
  PrintRatio("title sort, click to sorted, against CompareStringW", sort, keys, 1.5);
  PrintRatio("title sort, its handler alone, against it", sortHandler, keys, 1.5);
  PrintRatio("State sort, click to sorted, against reading and sorting", stateSort, bareStates, 1.5);
  PrintRatio("State sort, its handler alone, against it", stateSortHandler, bareStates, 1.5);
  const double fewRows = static_cast<double>(fewWindows.size());
  if (few.List().Count() != static_cast<int>(fewWindows.size()))
    throw std::runtime_error("the program restricted to a few windows does not list them");
  double perRow =
      (static_cast<double>(full.WorkingSetSize) - static_cast<double>(fewMemory.WorkingSetSize)) / (rowCount - fewRows);
  double peakPerRow =
      (static_cast<double>(full.PeakWorkingSetSize) - static_cast<double>(fewMemory.PeakWorkingSetSize)) /
      (rowCount - fewRows);
  // A short list's figure carries more of the fixed costs that grow with the first rows.
  const double memoryTarget = count < 2000 ? 450 : 350;
  std::printf(
      "  working set %.1f MB against %.1f MB listing %zu rows: %.0f bytes a row (target <= %.0f)%s;"
      " peak %.0f bytes a row\n",
      Megabytes(full.WorkingSetSize), Megabytes(fewMemory.WorkingSetSize), fewWindows.size(), perRow, memoryTarget,
      perRow <= memoryTarget ? "" : "  MISSED", peakPerRow);
  zarvik.Close(milliseconds(60000));
  few.Close(milliseconds(60000));
}

}  // namespace
}  // namespace zarvik::e2e

int main(int argc, char** argv) {
  using namespace zarvik::e2e;
  std::string mode = argc > 1 ? argv[1] : "";
  int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (!(argc == 2 && (mode == "exe" || mode == "startup")) && !(argc == 3 && mode == "windows" && count >= 1)) {
    std::fprintf(stderr, "usage: zarvik_bench exe | startup | windows N (N fixture windows, 1 or more)\n");
    return 2;
  }
  try {
    if (mode == "exe") MeasureExe();
    if (mode == "startup") MeasureStartup();
    if (mode == "windows") MeasureAt(count);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zarvik_bench: %s\n", error.what());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}
