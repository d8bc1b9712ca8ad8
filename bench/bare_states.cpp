// What a sort by State cannot avoid, in a process of its own that owns none of the windows: read the State
// of every window the listing admits, as zarvik.exe reads it, and sort the rows by it with the column
// sort's collation, stably.
//   bare_states RESULT
// The enumeration that finds the rows is not timed (zarvik's Refresh has made them before the click);
// "SECONDS ROWS FIRST LAST" is written to RESULT, FIRST and LAST the handle texts of the first and the
// last row sorted ascending, by which the benchmark sees zarvik's sort end.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/top_level_windows_win.h"
#include "winlist/listing.h"
#include "winlist/window_state.h"
#include "zarvik_version.h"

int main(int argc, char** argv) {
  using namespace zarvik;
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_states RESULT\n");
    return 2;
  }
  // A console program with no error box: a failed visit of the listing ends it.
  Win32TopLevelWindows windows([]() noexcept { std::abort(); });
  const ListingContext context{u"Zarvik Ver " ZARVIK_VERSION, 0, 0};
  std::vector<WindowRecord> rows;
  ListTopLevelWindows(windows, context, {}, [&](WindowRecord record) { rows.push_back(std::move(record)); });
  if (rows.empty()) return 1;

  auto start = std::chrono::steady_clock::now();
  struct Row {
    WindowHandle window;
    std::u16string state;
  };
  std::vector<Row> states;
  states.reserve(rows.size());
  // A look that each is still the window listed, then its facts.
  for (const WindowRecord& row : rows) {
    const WindowHandle window = row.handle;
    states.push_back({window, StateText(ListedWindowFacts(windows, window, row.identity))});
  }
  std::stable_sort(states.begin(), states.end(),
                   [&](const Row& a, const Row& b) { return windows.Collate(a.state, b.state) < 0; });
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::FILE* result = std::fopen(argv[1], "w");
  if (result == nullptr) return 1;
  std::fprintf(result, "%.9f %zu %s %s\n", seconds, states.size(), HandleText(states.front().window).c_str(),
               HandleText(states.back().window).c_str());
  return std::fclose(result) == 0 ? 0 : 1;
}
