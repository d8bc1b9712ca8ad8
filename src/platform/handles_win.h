#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace zarvik {

// Owners of the kernel, GDI and user handles the program creates; the platform's own handles are used bare.

// Owns a kernel handle that Release closes. The kernel's functions give one of two values for no handle
// (null from OpenProcess and OpenProcessToken, INVALID_HANDLE_VALUE from CreateFileW and FindFirstFileW):
// the owner takes both as none.
template <class Release>
class OwnedKernelHandle {
 public:
  OwnedKernelHandle() = default;
  explicit OwnedKernelHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  OwnedKernelHandle(OwnedKernelHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedKernelHandle& operator=(OwnedKernelHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  ~OwnedKernelHandle() { Close(); }

  explicit operator bool() const { return handle_ != nullptr; }
  HANDLE Get() const { return handle_; }
  // Closes the handle now: false when the system refused (GetLastError says why); the handle is gone
  // either way.
  bool Close() {
    HANDLE handle = std::exchange(handle_, nullptr);
    return !handle || Release{}(handle);
  }

 private:
  HANDLE handle_ = nullptr;
};

struct KernelHandleRelease {
  bool operator()(HANDLE handle) const { return CloseHandle(handle); }
};
struct FindHandleRelease {
  bool operator()(HANDLE handle) const { return FindClose(handle); }
};
// A file, a process, a token: anything CloseHandle closes.
using KernelHandle = OwnedKernelHandle<KernelHandleRelease>;
// A search of FindFirstFileW.
using FindHandle = OwnedKernelHandle<FindHandleRelease>;

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
// A menu that no window holds: a window destroys its menu bar and every menu in it. A menu item detaches
// its menu from its parent's before it destroys it.
struct MenuDeleter {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};

template <class Handle>
using UniqueGdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniquePen = UniqueGdiObject<HPEN>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// An object selected into a device context for the owner's lifetime; the one it replaced is selected
// back. A null object selects nothing.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), replaced_(object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (replaced_) SelectObject(dc_, replaced_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ replaced_;
};

// The screen's device context, for measuring texts, released with the owner.
class ScreenDC {
 public:
  ScreenDC() : dc_(GetDC(nullptr)) {}
  ~ScreenDC() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace zarvik
