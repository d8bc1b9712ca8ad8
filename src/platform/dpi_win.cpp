/*
 * Looks the per-DPI user32 functions up at run time, so that the program needs no import of them;
 * each wrapper falls back to an older way that knows a single DPI.
 */
#include "platform/dpi_win.h"

#include "platform/lazy_function_win.h"

namespace zarvik {
namespace {

using GetDpiForWindowFunction = UINT WINAPI(HWND);
using GetSystemMetricsForDpiFunction = int WINAPI(int, UINT);
using AdjustWindowRectExForDpiFunction = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);

LazyFunction<GetDpiForWindowFunction> getDpiForWindow(L"user32.dll", "GetDpiForWindow");
LazyFunction<GetSystemMetricsForDpiFunction> getSystemMetricsForDpi(L"user32.dll", "GetSystemMetricsForDpi");
LazyFunction<AdjustWindowRectExForDpiFunction> adjustWindowRectExForDpi(L"user32.dll", "AdjustWindowRectExForDpi");

}  // namespace

// Measured at the first call and kept; without a usable screen value it is 96.
int SystemDpi() {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    int found = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return found > 0 ? found : kDesignDpi;
  }();
  return dpi;
}

int DpiOfWindow(HWND window) {
  if (auto* function = getDpiForWindow.Get()) {
    // GetDpiForWindow returns 0 for an invalid window, which falls through to the system DPI.
    if (UINT dpi = function(window)) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

int SystemMetricForDpi(int index, int dpi) {
  if (auto* function = getSystemMetricsForDpi.Get()) return function(index, static_cast<UINT>(dpi));
  // The dpi argument has no effect here.
  return GetSystemMetrics(index);
}

// Takes the client rectangle in bounds and grows it in place to the window's, so left and top may
// turn negative.
void AdjustWindowRectForDpi(RECT& bounds, DWORD style, bool menu, DWORD exStyle, int dpi) {
  if (auto* function = adjustWindowRectExForDpi.Get()) {
    function(&bounds, style, menu, exStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&bounds, style, menu, exStyle);
  }
}

}  // namespace zarvik
