#pragma once
// Pixel density. The layout of every form is designed at 96 pixels per inch and scaled to the DPI of the
// monitor its window is on. The functions of newer systems that know a window's own DPI are loaded from
// the system folder when there; elsewhere the system DPI serves for every window.
#include <windows.h>

namespace zarvik {

constexpr int kDesignDpi = 96;

// A length of the design in pixels at this DPI, rounded as the system rounds (MulDiv).
inline int ScaleToDpi(int designPixels, int dpi) { return MulDiv(designPixels, dpi, kDesignDpi); }

// The DPI of the screen as a whole: that of the primary monitor when the program started.
int SystemDpi();
// The DPI of the monitor the window is on, as the system last told the window; the system DPI where
// the system does not know windows of their own DPI.
int DpiOfWindow(HWND window);
// GetSystemMetrics for a DPI, where the system has it; else for the system DPI.
int SystemMetricForDpi(int index, int dpi);
// AdjustWindowRectEx for a DPI, where the system has it; else for the system DPI.
void AdjustWindowRectForDpi(RECT& bounds, DWORD style, bool menu, DWORD exStyle, int dpi);

}  // namespace zarvik
