// Figures on zarvik.exe for a person to read: Refresh and sorting against the bare work they cannot avoid,
// start-up against a minimal window program, memory at many rows, the exe's size and imports.
// Nothing is asserted; the targets are printed beside the figures.
#include "driver.h"

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zarvik::e2e {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 5;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintRatio(const char* what, double measured, double baseline, double target) {
  std::printf("  %-34s %9.4f s  against %9.4f s  ratio %5.2f  (target <= %.1f)%s\n", what, measured, baseline,
              measured / baseline, target, measured / baseline <= target ? "" : "  MISSED");
}

struct Startup {
  double seconds;
  double peakMegabytes;  // of the started program, once its window is shown
};

double PeakMegabytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory{sizeof memory};
  GetProcessMemoryInfo(process, &memory, sizeof memory);
  return static_cast<double>(memory.PeakWorkingSetSize) / (1024 * 1024);
}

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
  Startup startup{seconds, PeakMegabytes(process.Handle())};
  PostMessageW(shown, WM_CLOSE, 0, 0);
  if (!process.WaitForExit(milliseconds(30000))) throw std::runtime_error(exe + " did not end on WM_CLOSE");
  return startup;
}

struct BareListing {
  double seconds;
  int windows;
};

// What every listing must do at the least: enumerate and read each window's title and class.
BOOL CALLBACK ReadWindow(HWND window, LPARAM count) {
  char title[256], className[256];
  GetWindowTextA(window, title, sizeof title);
  GetClassNameA(window, className, sizeof className);
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

BareListing BareEnumeration() {
  int windows = 0;
  Clock::time_point start = Clock::now();
  EnumWindows(ReadWindow, reinterpret_cast<LPARAM>(&windows));
  return {SecondsSince(start), windows};
}

double ClickSeconds(Zarvik& zarvik, std::string_view caption) {
  HWND button = zarvik.Button(caption);
  Clock::time_point start = Clock::now();
  ClickButton(button);
  return SecondsSince(start);
}

double RefreshSeconds(Zarvik& zarvik) { return ClickSeconds(zarvik, "&Refresh"); }

bool CollatesBefore(const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; }

// A header click sorts the titles ascending after a Refresh; the sort has ended when the first row is the
// title that collates first among the rows listed now (reading a row waits while the program is busy).
// A click that sorted nothing, or not ascending, is followed by another until the list is ascending; the
// last click is the one timed.
double SortSeconds(Zarvik& zarvik) {
  RemoteListView list = zarvik.List();
  std::vector<ListRow> rows = list.Rows();
  if (rows.empty()) throw std::runtime_error("nothing is listed to sort");
  std::string first = std::min_element(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
                        return CollatesBefore(a.title, b.title);
                      })->title;
  auto ascending = [&] { return lstrcmpA(list.ItemText(0, 0).c_str(), first.c_str()) == 0; };
  constexpr int kClicks = 4;
  for (int click = 0; click < kClicks; ++click) {
    BringToForeground(zarvik.MainWindow());
    // Apart from the previous click by more than a double click's time, whoever counts the clicks.
    Sleep(GetDoubleClickTime() + 50);
    Clock::time_point start = Clock::now();
    list.ClickHeader(0);
    if (WaitUntil(ascending, milliseconds(30000), milliseconds(0))) return SecondsSince(start);
    std::fprintf(stderr, "zarvik_bench: a title click left \"%s\" first, not \"%s\"; clicking again\n",
                 list.ItemText(0, 0).c_str(), first.c_str());
  }
  throw std::runtime_error("the title column did not sort ascending in " + std::to_string(kClicks) + " clicks");
}

double KeysSortSeconds(const std::vector<ListRow>& rows) {
  std::vector<std::string> titles;
  for (const ListRow& row : rows) titles.push_back(row.title);
  Clock::time_point start = Clock::now();
  std::sort(titles.begin(), titles.end(), CollatesBefore);
  return SecondsSince(start);
}

// What the list view control itself costs, in this process: filling a report list view with the rows,
// and sorting it by title with lstrcmpA through LVM_SORTITEMS.
struct ListViewAlone {
  double fillSeconds;
  double sortSeconds;
};

int CALLBACK CompareTitles(LPARAM first, LPARAM second, LPARAM) {
  return lstrcmpA(reinterpret_cast<const ListRow*>(first)->title.c_str(), reinterpret_cast<const ListRow*>(second)->title.c_str());
}

ListViewAlone MeasureListViewAlone(const std::vector<ListRow>& rows) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_OVERLAPPEDWINDOW | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 400,
                              300, nullptr, nullptr, nullptr, nullptr);
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNA header{LVCF_WIDTH, 0, 100};
    SendMessageA(list, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&header));
  }
  Clock::time_point start = Clock::now();
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    LVITEMA item{LVIF_TEXT | LVIF_PARAM, static_cast<int>(i)};
    item.pszText = const_cast<char*>(rows[i].title.c_str());
    item.lParam = reinterpret_cast<LPARAM>(&rows[i]);
    int index = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    LVITEMA sub{LVIF_TEXT, index, 1};
    sub.pszText = const_cast<char*>(rows[i].className.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&sub));
    sub.iSubItem = 2;
    sub.pszText = const_cast<char*>(rows[i].handleText.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&sub));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  double fill = SecondsSince(start);
  start = Clock::now();
  SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(CompareTitles));
  double sort = SecondsSince(start);
  DestroyWindow(list);
  return {fill, sort};
}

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

void MeasureStartup() {
  // Once each unmeasured: the first start of a program in a Wine prefix also sets up the prefix's services.
  StartupOf(PathBesideTests("minimal_window.exe"), "Minimal window");
  StartupOf(PathBesideTests("zarvik.exe"), kMainCaption);
  std::vector<double> zarvik, minimal;
  double zarvikMemory = 0, minimalMemory = 0;
  for (int i = 0; i < kRepeats; ++i) {
    Startup bare = StartupOf(PathBesideTests("minimal_window.exe"), "Minimal window");
    Startup full = StartupOf(PathBesideTests("zarvik.exe"), kMainCaption);
    minimal.push_back(bare.seconds);
    zarvik.push_back(full.seconds);
    minimalMemory = bare.peakMegabytes;
    zarvikMemory = full.peakMegabytes;
  }
  std::printf("start-up, median of %d\n", kRepeats);
  PrintRatio("zarvik to its first listing", Median(zarvik), Median(minimal), 1.5);
  std::printf("  peak working set after start-up: zarvik %.1f MB, minimal window program %.1f MB\n", zarvikMemory,
              minimalMemory);
}

void MeasureExe() {
  std::string path = PathBesideTests("zarvik.exe");
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  double kilobytes = static_cast<double>(file.tellg()) / 1024;
  std::printf("zarvik.exe: %.1f KB (target <= 400 KB)%s; imports:", kilobytes, kilobytes <= 400 ? "" : "  MISSED");
  for (const std::string& dll : ImportedDlls(path)) std::printf(" %s", dll.c_str());
  std::printf("\n");
}

void MeasureAt(int count) {
  Fixture fixture({.count = count});
  Zarvik zarvik({}, milliseconds(120000));
  std::vector<double> refresh, bare, idleClick;
  int enumerated = 0;
  for (int i = 0; i < kRepeats; ++i) {
    BareListing listing = BareEnumeration();
    bare.push_back(listing.seconds);
    enumerated = listing.windows;
    refresh.push_back(RefreshSeconds(zarvik));
    idleClick.push_back(ClickSeconds(zarvik, "&Show"));  // nothing is selected: the click's own cost
  }
  std::vector<ListRow> rows = zarvik.List().Rows();
  std::vector<double> sort, keys, fillAlone, sortAlone;
  for (int i = 0; i < kRepeats; ++i) {
    RefreshSeconds(zarvik);  // unsorted again, and the next click sorts ascending
    sort.push_back(SortSeconds(zarvik));
    keys.push_back(KeysSortSeconds(rows));
    ListViewAlone alone = MeasureListViewAlone(rows);
    fillAlone.push_back(alone.fillSeconds);
    sortAlone.push_back(alone.sortSeconds);
  }
  PROCESS_MEMORY_COUNTERS memory{sizeof memory};
  GetProcessMemoryInfo(zarvik.process().Handle(), &memory, sizeof memory);

  std::printf("%d fixture windows: %d top-level windows, %zu rows listed, median of %d\n", count, enumerated,
              rows.size(), kRepeats);
  PrintRatio("Refresh, against bare enumeration", Median(refresh), Median(bare), 1.5);
  std::printf("  a click on Show with nothing selected: %.4f s\n", Median(idleClick));
  PrintRatio("title sort, against lstrcmpA alone", Median(sort), Median(keys), 2.0);
  std::printf("  a list view alone, in this process: filling %.4f s, sorting by title %.4f s\n", Median(fillAlone),
              Median(sortAlone));
  double peakMegabytes = static_cast<double>(memory.PeakWorkingSetSize) / (1024 * 1024);
  std::printf("  peak working set %.1f MB, now %.1f MB (target <= 20 MB at 10000 rows)%s\n", peakMegabytes,
              static_cast<double>(memory.WorkingSetSize) / (1024 * 1024),
              count >= 10000 && peakMegabytes > 20 ? "  MISSED" : "");
  zarvik.Close(milliseconds(60000));
}

}  // namespace
}  // namespace zarvik::e2e

int main(int argc, char** argv) {
  using namespace zarvik::e2e;
  std::vector<int> counts = {1000, 10000};
  if (argc > 1) {
    counts.clear();
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  }
  if (std::any_of(counts.begin(), counts.end(), [](int count) { return count < 1; })) {
    std::fprintf(stderr, "usage: zarvik_bench [WINDOWS...], each a number of fixture windows of 1 or more\n");
    return 2;
  }
  try {
    MeasureExe();
    MeasureStartup();
    for (int count : counts) MeasureAt(count);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zarvik_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
