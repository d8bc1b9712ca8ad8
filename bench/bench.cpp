// Figures on zarvik.exe for a person to read: Refresh and sorting (by title, and by State, which reads every
// row's State first) against the bare work they cannot avoid,
// start-up against a minimal window program, memory a row, the exe's size and imports. Nothing is
// asserted; the targets are printed beside the figures. scripts/bench.sh runs each part in a wineserver
// of its own, with every process pinned to one CPU:
//   zarvik_bench exe | startup | windows N
// Every figure comes from kRepeats interleaved repeats of the same run and is printed as the median with
// the lowest and highest value seen.
#include "driver.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zarvik::e2e {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 7;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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

void PrintRatio(const char* what, const Samples& measured, const Samples& baseline, double target) {
  Samples ratios = PairRatios(measured, baseline);
  std::printf("  %-38s %s\n  %-38s %s\n  %-38s ratio %s  (target <= %.2f)%s\n", what, Spread(measured).c_str(),
              "  against", Spread(baseline).c_str(), "", Spread(ratios, 1, "", "%.2f").c_str(), target,
              ratios.Median() <= target ? "" : "  MISSED");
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
  std::printf("zarvik.exe: %.1f KB (target <= 320 KB)%s; imports:", kilobytes, kilobytes <= 320 ? "" : "  MISSED");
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

void MeasureStartup() {
  const std::string minimalExe = PathBesideTests("minimal_window.exe"), zarvikExe = PathBesideTests("zarvik.exe");
  // Once each unmeasured: the first start of a program in a Wine prefix also sets up the prefix's services.
  StartupOf(minimalExe, "Minimal window");
  StartupOf(zarvikExe, kMainCaption);
  Samples zarvik, minimal;
  SIZE_T zarvikMemory = 0, minimalMemory = 0;
  for (int i = 0; i < kRepeats; ++i) {
    // In turn first and second, so that neither always starts just after the other has ended.
    Startup bare{}, full{};
    if (i % 2 == 0) {
      bare = StartupOf(minimalExe, "Minimal window");
      full = StartupOf(zarvikExe, kMainCaption);
    } else {
      full = StartupOf(zarvikExe, kMainCaption);
      bare = StartupOf(minimalExe, "Minimal window");
    }
    minimal.Add(bare.seconds);
    zarvik.Add(full.seconds);
    minimalMemory = std::max(minimalMemory, bare.peakWorkingSet);
    zarvikMemory = std::max(zarvikMemory, full.peakWorkingSet);
  }
  std::printf("start-up, %d repeats: median [lowest .. highest]\n", kRepeats);
  PrintRatio("zarvik to its first listing", zarvik, minimal, 1.3);
  std::printf("  peak working set after start-up: zarvik %.1f MB, minimal window program %.1f MB\n",
              Megabytes(zarvikMemory), Megabytes(minimalMemory));
}

// ---- Refresh, sorting and memory at many windows

struct BareListing {
  double seconds;
  int windows;
};

// The bare enumeration, timed inside a process of its own (bare_listing.exe), with or without a window.
BareListing BareEnumeration(bool withWindow, const std::string& resultPath) {
  std::vector<std::string> arguments;
  if (withWindow) arguments.push_back("--window");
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

// The title sort's comparison, as zarvik.exe makes it: the Unicode texts in the thread's locale.
bool CollatesBefore(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(GetThreadLocale(), 0, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())) ==
         CSTR_LESS_THAN;
}

// A header click sorts the titles ascending after a Refresh; the sort has ended when the first row is the
// title that collates first among the rows listed now (reading a row waits while the program is busy).
// A click that sorted nothing, or not ascending, is followed by another until the list is ascending; the
// last click is the one timed.
double SortSeconds(Zarvik& zarvik) {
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
    if (!MovePointer(list.Header(), list.HeaderItemCentre(0))) throw std::runtime_error("the pointer did not reach the header");
    Clock::time_point start = Clock::now();
    list.ClickHeader(0);
    // Polled every millisecond: on the one CPU of the run, a busier poll would slow the sort it waits for.
    if (WaitUntil(ascending, milliseconds(30000), milliseconds(1))) return SecondsSince(start);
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
double StateSortSeconds(Zarvik& zarvik, const BareStates& expected) {
  RemoteListView list = zarvik.List();
  auto sorted = [&] {
    int count = list.Count();
    return count > 0 && list.ItemText(0, 2) == expected.first && list.ItemText(count - 1, 2) == expected.last;
  };
  if (sorted()) throw std::runtime_error("the list begins and ends as the State sort would before the click");
  BringToForeground(zarvik.MainWindow());
  Sleep(GetDoubleClickTime() + 50);
  Clock::time_point start = Clock::now();
  list.ClickHeader(4);
  if (!WaitUntil(sorted, milliseconds(60000), milliseconds(1))) {
    throw std::runtime_error("the State column did not sort as bare_states.exe sorted it (first " +
                             list.ItemText(0, 2) + ", expected " + expected.first + ")");
  }
  return SecondsSince(start);
}

void MeasureAt(int count) {
  std::string scratch = ScratchFolder("bench");
  std::string resultPath = scratch + "\\bare.txt";
  // The same program listing no rows: an item file that names no window restricts every listing.
  std::string noWindows = scratch + "\\no windows.itm";
  std::ofstream(noWindows, std::ios::binary) << "NoSuchClass,no such window\r\n";

  std::printf("%d fixture windows, %d repeats: median [lowest .. highest]\n", count, kRepeats);
  Fixture fixture({.count = count});
  Settle(fixture, resultPath);
  Zarvik zarvik({}, milliseconds(300000));
  Zarvik empty({noWindows}, milliseconds(60000));
  // Unmeasured once each: the first listing after a start is slower for every reader.
  ClickSeconds(zarvik, "&Refresh");
  ClickSeconds(empty, "&Refresh");
  BareEnumeration(false, resultPath);

  Samples refresh, windowless, windowed, idleClick;
  int enumerated = 0;
  for (int i = 0; i < kRepeats; ++i) {
    auto bare = [&] {
      BareListing alone = BareEnumeration(false, resultPath);
      windowless.Add(alone.seconds);
      enumerated = alone.windows;
      windowed.Add(BareEnumeration(true, resultPath).seconds);
    };
    if (i % 2 == 0) bare();
    refresh.Add(ClickSeconds(zarvik, "&Refresh"));
    if (i % 2 == 1) bare();
    ClickSeconds(empty, "&Refresh");  // the same history for the program that lists nothing
    idleClick.Add(ClickSeconds(zarvik, "&Show"));  // nothing is selected: the click's own cost
  }
  std::vector<ListRow> rows = zarvik.List().Rows();
  PROCESS_MEMORY_COUNTERS full = MemoryOf(zarvik.process().Handle());
  PROCESS_MEMORY_COUNTERS none = MemoryOf(empty.process().Handle());

  Samples sort, keys;
  for (int i = 0; i < kRepeats; ++i) {
    ClickSeconds(zarvik, "&Refresh");  // unsorted again, and the next click sorts ascending
    sort.Add(SortSeconds(zarvik));
    keys.Add(KeysSortSeconds(rows));
  }

  Samples stateSort, bareStates;
  for (int i = 0; i < kRepeats; ++i) {
    ClickSeconds(zarvik, "&Refresh");  // nothing read, unsorted, and the next click sorts ascending
    BareStates expected = BareStateSort(resultPath);
    stateSort.Add(StateSortSeconds(zarvik, expected));
    // The baseline in turn before and after the click.
    bareStates.Add(i % 2 == 0 ? expected.seconds : BareStateSort(resultPath).seconds);
  }

  double rowCount = static_cast<double>(rows.size());
  std::printf("  %d top-level windows, %zu rows listed\n", enumerated, rows.size());
  PrintRatio("Refresh, against the bare enumeration", refresh, windowless, 1.15);
  PrintRatio("Refresh, against it with a window", refresh, windowed, 1.15);
  std::printf("  zarvik's own cost a row (Refresh minus bare enumeration): %.2f us; with a window: %.2f us\n",
              (refresh.Median() - windowless.Median()) / rowCount * 1e6,
              (refresh.Median() - windowed.Median()) / rowCount * 1e6);
  std::printf("  the bare enumeration a window: %.2f us; with a window: %.2f us\n",
              windowless.Median() / enumerated * 1e6, windowed.Median() / enumerated * 1e6);
  std::printf("  a click on Show with nothing selected: %s\n", Spread(idleClick, 1000, " ms", "%.2f").c_str());
  PrintRatio("title sort, against CompareStringW alone", sort, keys, 1.5);
  PrintRatio("State sort, against reading and sorting", stateSort, bareStates, 1.5);
  double perRow = (static_cast<double>(full.WorkingSetSize) - static_cast<double>(none.WorkingSetSize)) / rowCount;
  double peakPerRow =
      (static_cast<double>(full.PeakWorkingSetSize) - static_cast<double>(none.PeakWorkingSetSize)) / rowCount;
  std::printf("  working set %.1f MB against %.1f MB listing no rows: %.0f bytes a row (target <= 600)%s;"
              " peak %.0f bytes a row\n",
              Megabytes(full.WorkingSetSize), Megabytes(none.WorkingSetSize), perRow,
              perRow <= 600 ? "" : "  MISSED", peakPerRow);
  zarvik.Close(milliseconds(60000));
  empty.Close(milliseconds(60000));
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
