#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>

namespace zarvik {

// Owners of the GDI and user handles the program creates; the platform's own handles are used bare.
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

// The bitmaps that GetIconInfo makes for the caller, owned.
struct IconBitmaps {
  UniqueBitmap color;  // null for a monochrome icon
  UniqueBitmap mask;   // for a monochrome icon, the mask above the image, twice the icon's height
};

// The icon's size in pixels; {0, 0} when the system cannot tell.
inline SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {0, 0};
  IconBitmaps bitmaps{UniqueBitmap(info.hbmColor), UniqueBitmap(info.hbmMask)};
  BITMAP bitmap{};
  if (!GetObjectW(bitmaps.color ? bitmaps.color.get() : bitmaps.mask.get(), sizeof(bitmap), &bitmap)) return {0, 0};
  return {bitmap.bmWidth, bitmaps.color ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

}  // namespace zarvik
