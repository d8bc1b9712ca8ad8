// Put into zarvik.exe by zarvik_bench through a message hook (the window system loads the library into
// the program, and the benchmark takes the hook away again at once, so that no later message pays for
// it): the first hooked message subclasses the list view and its parent, which then note when each of
// the list's paints ends, with the texts of its visible rows drawn, and when a column click's handler
// (the list's LVN_COLUMNCLICK to its parent) is called and returns.
#include <windows.h>
#include <commctrl.h>

#include "paint_probe.h"

namespace {

using zarvik::bench::PerformanceCount;
using zarvik::bench::ProbeTimes;

ProbeTimes* times = nullptr;
WNDPROC listProcedure = nullptr, parentProcedure = nullptr;

LRESULT CALLBACK NotingListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CallWindowProcW(listProcedure, window, message, wParam, lParam);
  if (message == WM_PAINT) {
    times->paintEnd = PerformanceCount();
    InterlockedIncrement(&times->paints);
  }
  return result;
}

LRESULT CALLBACK NotingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  bool columnClick = message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_COLUMNCLICK;
  LONG64 start = columnClick ? PerformanceCount() : 0;
  LRESULT result = CallWindowProcW(parentProcedure, window, message, wParam, lParam);
  if (columnClick) {
    times->columnClickStart = start;
    times->columnClickEnd = PerformanceCount();
    InterlockedIncrement(&times->columnClicks);
  }
  return result;
}

WNDPROC Subclass(HWND window, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// Opens the shared times and subclasses the windows, once, on the program's thread.
void PutInPlace() {
  if (times != nullptr) return;
  wchar_t name[64];
  zarvik::bench::ProbeTimesName(GetCurrentThreadId(), name);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
  if (mapping == nullptr) return;
  times = static_cast<ProbeTimes*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(ProbeTimes)));
  CloseHandle(mapping);
  if (times == nullptr) return;
  // The windows keep their subclass for their life: the library stays until the program ends.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&NotingListProc), &self);
  HWND list = reinterpret_cast<HWND>(static_cast<UINT_PTR>(times->list));
  listProcedure = Subclass(list, NotingListProc);
  parentProcedure = Subclass(GetParent(list), NotingParentProc);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK PutProbeInPlace(int code, WPARAM sent, LPARAM data) {
  if (code == HC_ACTION) PutInPlace();
  return CallNextHookEx(nullptr, code, sent, data);
}
