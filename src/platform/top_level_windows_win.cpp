#include "platform/top_level_windows_win.h"

#include <dwmapi.h>

#include <algorithm>
#include <optional>

#include "platform/handles_win.h"
#include "platform/integrity_level_win.h"
#include "platform/lazy_function_win.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

struct Enumeration {
  const std::function<void(WindowHandle)>& visit;
  ExceptionHandler handleException;
};

// The enumeration's callback: hands the window on; nothing it raises reaches the window system.
BOOL CALLBACK EnumWindowsProc(HWND window, LPARAM data) {
  const auto& enumeration = *reinterpret_cast<const Enumeration*>(data);
  GuardedBy(enumeration.handleException, [&] { enumeration.visit(HandleOf(window)); });
  return TRUE;
}

// One unit more than is kept, so that a surrogate pair at the limit shows as such and is left out whole.
WindowText TextOf(int (*read)(HWND, LPWSTR, int), HWND window, const AnsiCodePage& ansi) {
  wchar_t text[kWindowTextLimit + 2] = {};
  int length = read(window, text, static_cast<int>(std::size(text)));
  return MakeWindowText(AsUtf16(std::wstring_view(text, static_cast<std::size_t>(length > 0 ? length : 0))), ansi);
}

// Limited information is all that a process of another user or of a higher integrity level grants.
KernelHandle OpenProcessById(DWORD id) {
  return KernelHandle(id ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id) : nullptr);
}

// The file name of the process's program; empty when it cannot be read. A path beyond MAX_PATH
// characters is read in full: the name is the part after the last backslash.
std::u16string ImageNameOf(HANDLE process) {
  for (DWORD capacity : {DWORD{MAX_PATH}, DWORD{32768}}) {
    std::wstring path(capacity, L'\0');
    DWORD size = capacity;
    if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
      path.resize(size);
      return std::u16string(AsUtf16(std::wstring_view(path).substr(path.find_last_of(L"\\/") + 1)));
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return {};
}

ULONGLONG TimeOf(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ScreenRect ScreenRectOf(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// The rectangle as the monitors judge it. An empty one meets no monitor wherever it is: it is judged by
// its top left corner.
RECT MonitorProbe(const ScreenRect& rect) {
  return {rect.left, rect.top, std::max(rect.right, rect.left + 1), std::max(rect.bottom, rect.top + 1)};
}

// A normal place is kept in workspace coordinates, which start at the primary monitor's work area
// (beside a task bar at the left or the top), unless the window is a tool window.
RECT NormalPlaceOnScreen(LONG exStyle, const WINDOWPLACEMENT& placement) {
  RECT place = placement.rcNormalPosition;
  if (exStyle & WS_EX_TOOLWINDOW) return place;
  RECT workArea{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) OffsetRect(&place, workArea.left, workArea.top);
  return place;
}

}  // namespace

void Win32TopLevelWindows::Enumerate(const std::function<void(WindowHandle window)>& visit) {
  processes_.clear();  // the ids of ended processes are handed out again
  // The coarse clock that also dates a process's creation; a process dated at the same tick is taken as
  // started since.
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  enumerationStart_ = TimeOf(now);
  const Enumeration enumeration{visit, handleException_};
  EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(&enumeration));
}

WindowText Win32TopLevelWindows::Title(WindowHandle window) {
  return TextOf([](HWND w, LPWSTR text, int size) { return GetWindowTextW(w, text, size); }, WindowOf(window), ansi_);
}

WindowText Win32TopLevelWindows::ClassName(WindowHandle window) {
  return TextOf([](HWND w, LPWSTR text, int size) { return GetClassNameW(w, text, size); }, WindowOf(window), ansi_);
}

// One round trip to the wineserver for another program's window, where its class name takes two.
std::uint16_t Win32TopLevelWindows::ClassAtom(WindowHandle window) {
  return static_cast<std::uint16_t>(GetClassWord(WindowOf(window), GCW_ATOM));
}

// The mark goes on before the hide is asked for, so that a hide the window takes at once is never seen
// without it. A window property is kept by the window system, on the window, for any process of the
// desktop to read (a process of a higher integrity level may keep a lower one from setting it).
void Win32TopLevelWindows::Hide(WindowHandle window) {
  HWND hidden = WindowOf(window);
  if (!IsWindow(hidden)) return;
  SetPropW(hidden, kHiddenMarkProperty, reinterpret_cast<HANDLE>(1));
  ShowWindowAsync(hidden, SW_HIDE);
}

// SW_SHOWNOACTIVATE restores a window that was minimized when it was hidden, as it should, but would
// also restore a maximized one: that one is shown as it is, maximized.
void Win32TopLevelWindows::Show(WindowHandle window) {
  HWND shown = WindowOf(window);
  RemovePropW(shown, kHiddenMarkProperty);
  ShowWindowAsync(shown, IsZoomed(shown) && !IsIconic(shown) ? SW_SHOWNA : SW_SHOWNOACTIVATE);
}

void Win32TopLevelWindows::Unmark(WindowHandle window) { RemovePropW(WindowOf(window), kHiddenMarkProperty); }

// A round trip to the wineserver each read of another program's window under Wine: the identity's
// reads are not made again, the extended style is read once.
WindowFacts Win32TopLevelWindows::Facts(WindowHandle handle, const WindowIdentity& identity) {
  HWND window = WindowOf(handle);
  WindowFacts facts;
  // A style of 0 is a window's own only when the read did not fail: the window has ended since.
  SetLastError(ERROR_SUCCESS);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  if (style == 0 && GetLastError() != ERROR_SUCCESS) return facts;
  facts.exists = true;
  facts.visible = style & WS_VISIBLE;
  facts.minimized = style & WS_MINIMIZE;
  const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  RECT place{};
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (facts.minimized && GetWindowPlacement(window, &placement)) {
    place = NormalPlaceOnScreen(exStyle, placement);
  } else {
    GetWindowRect(window, &place);
  }
  facts.rect = ScreenRectOf(place);
  RECT probe = MonitorProbe(facts.rect);
  facts.onMonitor = MonitorFromRect(&probe, MONITOR_DEFAULTTONULL) != nullptr;
  BYTE alpha = 0;
  DWORD layered = 0;
  if ((exStyle & WS_EX_LAYERED) && GetLayeredWindowAttributes(window, nullptr, &alpha, &layered) &&
      (layered & LWA_ALPHA)) {
    facts.layeredAlpha = alpha;
  }
  // Where the desktop window manager's library lacks the attribute (older systems, Wine) the system
  // cannot tell.
  DWORD cloaked = 0;
  if (auto* get = dwmGetWindowAttribute_.Get(); get && SUCCEEDED(get(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)))
    facts.cloaked = cloaked != 0;
  facts.hung = IsHungAppWindow(window);
  facts.markedHidden = GetPropW(window, kHiddenMarkProperty) != nullptr;
  if (!ownLevel_) ownLevel_ = IntegrityLevelOf(GetCurrentProcess());
  const std::optional<DWORD> level = identity.process ? ReadingsOf(identity.process).integrityLevel : std::nullopt;
  facts.elevated = level && *ownLevel_ && *level > **ownLevel_;
  return facts;
}

std::optional<WindowIdentity> Win32TopLevelWindows::IdentityOf(WindowHandle handle) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(WindowOf(handle), &process);
  if (thread == 0) return std::nullopt;
  return WindowIdentity{process, thread, ClassAtom(handle)};
}

const Win32TopLevelWindows::ProcessReadings& Win32TopLevelWindows::ReadingsOf(DWORD id) {
  auto at = std::lower_bound(processes_.begin(), processes_.end(), id,
                             [](const ProcessReadings& readings, DWORD wanted) { return readings.id < wanted; });
  if (at != processes_.end() && at->id == id) return *at;
  ProcessReadings readings{id};
  if (KernelHandle opened = OpenProcessById(id)) {
    FILETIME created{}, ended{}, kernel{}, user{};
    // A process that has ended can still be opened while another program holds it: it has an exit time.
    readings.ranBeforeEnumeration = GetProcessTimes(opened.Get(), &created, &ended, &kernel, &user) &&
                                    TimeOf(created) < enumerationStart_ && TimeOf(ended) == 0;
    readings.imageName = ImageNameOf(opened.Get());
    readings.integrityLevel = IntegrityLevelOf(opened.Get());
  }
  return *processes_.insert(at, std::move(readings));
}

WindowProcess Win32TopLevelWindows::ProcessOf(std::uint32_t id) {
  if (id == 0) return {};
  return {id, ReadingsOf(id).imageName};
}

bool Win32TopLevelWindows::RanBeforeEnumeration(std::uint32_t id) {
  return id != 0 && ReadingsOf(id).ranBeforeEnumeration;
}

ScreenRect Win32TopLevelWindows::NearestWorkArea(const ScreenRect& rect) {
  RECT probe = MonitorProbe(rect);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST), &monitor);
  return ScreenRectOf(monitor.rcWork);
}

// Asynchronous, as Show is: a window of another thread takes the move from its queue, after a show asked
// for before. (Setting the placement instead is refused for another process's window under Wine.)
void Win32TopLevelWindows::Move(WindowHandle window, const ScreenRect& rect, bool keepSize) {
  SetWindowPos(WindowOf(window), nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS | (keepSize ? SWP_NOSIZE : 0));
}

// lstrcmpA's comparison of the Unicode texts: the thread's locale, no flags; texts with ANSI forms keep the
// order lstrcmpA gives their bytes.
int Win32TopLevelWindows::Collate(std::u16string_view first, std::u16string_view second) const {
  const std::wstring_view a = AsWide(first), b = AsWide(second);
  return CompareStringW(GetThreadLocale(), 0, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) -
         CSTR_EQUAL;
}

}  // namespace zarvik
