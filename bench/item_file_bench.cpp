// The memory an item file of 48 MB takes to load: the peak working set of zarvik.exe started with it,
// against zarvik.exe started with an empty item file, in the build this bench is of. One file holds
// only line ends, the other as many distinct short lines as fit; a third is one line of 1 GiB, which
// can name no window, and the time until the window is shown tells how fast it is passed over.
// Nothing is asserted; the target is printed beside the figure. Run by scripts/bench.sh for both builds.
#include "driver.h"

#include <psapi.h>

#include <cstdio>
#include <fstream>

namespace zarvik::e2e {
namespace {

constexpr int kRepeats = 3;
constexpr double kTargetMegabytes = 150;

double Megabytes(SIZE_T bytes) { return static_cast<double>(bytes) / (1024 * 1024); }

// The peak working set of zarvik.exe from its start until its first listing is shown, and the seconds
// that took.
std::pair<SIZE_T, double> LoadOf(const std::string& itemFile) {
  const auto start = std::chrono::steady_clock::now();
  Zarvik zarvik({itemFile}, milliseconds(120000));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PROCESS_MEMORY_COUNTERS memory{sizeof memory};
  GetProcessMemoryInfo(zarvik.process().Handle(), &memory, sizeof memory);
  zarvik.Close(milliseconds(60000));
  return {memory.PeakWorkingSetSize, seconds};
}

}  // namespace
}  // namespace zarvik::e2e

int main() {
  using namespace zarvik::e2e;
  const std::string folder = ScratchFolder("item-file-bench");
  const std::string empty = folder + "\\empty.itm";
  std::ofstream(empty, std::ios::binary);
  struct File {
    const char* what;
    std::string path;
  } files[] = {{"48 MB of line ends (25,165,824 empty lines)", folder + "\\line ends.itm"},
               {"48 MB of distinct lines of 14 bytes", folder + "\\distinct.itm"},
               {"one line of 1 GiB, then a line naming no window", folder + "\\one line.itm"}};
  {
    std::string lineEnds;
    for (int i = 0; i < (1 << 19); ++i) lineEnds += "\r\n";  // 1 MB
    std::ofstream out(files[0].path, std::ios::binary);
    for (int i = 0; i < 48; ++i) out << lineEnds;
  }
  {
    std::ofstream out(files[1].path, std::ios::binary);
    char line[32];
    for (int i = 0; i < (48 << 20) / 16; ++i) {
      std::snprintf(line, sizeof line, "Class,%08d\r\n", i);
      out << line;
    }
  }
  {
    const std::string block(1 << 20, 'x');
    std::ofstream out(files[2].path, std::ios::binary);
    for (int i = 0; i < 1024; ++i) out << block;
    out << "\r\nClass,none\r\n";
  }
  LoadOf(empty);  // unmeasured: the first start in a prefix also sets up its services
  std::printf("%d-bit build, %d runs of each\n", static_cast<int>(sizeof(void*) * 8), kRepeats);
  for (const File& file : files) {
    std::printf(" an item file of %s\n", file.what);
    for (int run = 0; run < kRepeats; ++run) {
      const auto [emptyPeak, emptySeconds] = LoadOf(empty);
      const auto [peak, seconds] = LoadOf(file.path);
      std::printf(
          "  peak working set %.1f MB (target <= %.0f MB)%s, against %.1f MB with an empty item file;"
          " shown after %.2f s against %.2f s\n",
          Megabytes(peak), kTargetMegabytes, Megabytes(peak) <= kTargetMegabytes ? "" : "  MISSED",
          Megabytes(emptyPeak), seconds, emptySeconds);
    }
    DeleteFileW(Wide(file.path).c_str());
  }
  return 0;
}
