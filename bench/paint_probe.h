#pragma once
// The times that paint_probe.dll notes for zarvik_bench inside zarvik.exe, in memory that both share by
// name, on the performance counter, which both processes read alike.
#include <windows.h>

#include <cwchar>

namespace zarvik::bench {

struct ProbeTimes {
  UINT64 list;                                       // the list view whose paints are noted; set by the benchmark first
  volatile LONG paints;                              // the list's paints that have ended
  volatile LONG64 paintEnd;                          // when the latest ended
  volatile LONG columnClicks;                        // the column clicks whose handler has returned
  volatile LONG64 columnClickStart, columnClickEnd;  // when the latest one's handler was called and returned
};

// The shared memory's name for the probed thread.
inline void ProbeTimesName(DWORD threadId, wchar_t (&name)[64]) {
  std::swprintf(name, 64, L"zarvik-paint-probe-%lu", static_cast<unsigned long>(threadId));
}

inline LONG64 PerformanceCount() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

}  // namespace zarvik::bench
