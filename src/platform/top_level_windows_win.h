#pragma once
#include <windows.h>
#include <dwmapi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/boundary_win.h"
#include "platform/lazy_function_win.h"
#include "platform/text_win.h"
#include "platform/top_level_windows.h"

namespace zarvik {

// Window handles carry 32 significant bits; a 64-bit handle is their sign extension.
inline HWND WindowOf(WindowHandle handle) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(handle)));
}
inline WindowHandle HandleOf(HWND window) {
  return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

// The window property that marks a window as hidden by Zarvik: a name of Zarvik's own, which any process
// on the desktop can read.
inline constexpr wchar_t kHiddenMarkProperty[] = L"Zarvik.HiddenByZarvik";

// The top-level windows through user32's Unicode functions, and lstrcmpA's collation of Unicode texts.
class Win32TopLevelWindows : public TopLevelWindows {
 public:
  // An exception from a visit of Enumerate goes to the handler.
  explicit Win32TopLevelWindows(ExceptionHandler handleException) : handleException_(handleException) {}
  void Enumerate(const std::function<void(WindowHandle window)>& visit) override;
  WindowText Title(WindowHandle window) override;
  WindowText ClassName(WindowHandle window) override;
  std::uint16_t ClassAtom(WindowHandle window) override;
  void Hide(WindowHandle window) override;
  void Show(WindowHandle window) override;
  void Unmark(WindowHandle window) override;
  WindowFacts Facts(WindowHandle window, const WindowIdentity& identity) override;
  std::optional<WindowIdentity> IdentityOf(WindowHandle window) override;
  WindowProcess ProcessOf(std::uint32_t process) override;
  bool RanBeforeEnumeration(std::uint32_t process) override;
  ScreenRect NearestWorkArea(const ScreenRect& rect) override;
  void Move(WindowHandle window, const ScreenRect& rect, bool keepSize) override;
  int Collate(std::u16string_view first, std::u16string_view second) const override;

 private:
  ExceptionHandler handleException_;
  // The ANSI forms of the titles and class names.
  Win32AnsiCodePage ansi_;
  // The desktop window manager's library is not loaded before a state is first read.
  LazyFunction<decltype(DwmGetWindowAttribute)> dwmGetWindowAttribute_{L"dwmapi.dll", "DwmGetWindowAttribute"};
  // This process's integrity level, read with the first state (empty inside when it cannot be read).
  std::optional<std::optional<DWORD>> ownLevel_;
  // When the last enumeration began, as the system's clock gives a process's creation time.
  ULONGLONG enumerationStart_ = 0;
  // What the windows of one process share, read at once (the process opened once) for the first of them
  // and kept until the next enumeration: a process keeps its program and its integrity level for its life.
  struct ProcessReadings {
    DWORD id = 0;
    bool ranBeforeEnumeration = false;
    std::u16string imageName;             // empty when the system does not give it
    std::optional<DWORD> integrityLevel;  // likewise
  };
  std::vector<ProcessReadings> processes_;  // by id
  const ProcessReadings& ReadingsOf(DWORD id);
};

}  // namespace zarvik
