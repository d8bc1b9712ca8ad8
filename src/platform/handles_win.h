#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>

namespace zarvik {

// Owners of the GDI and user handles the program creates; the platform's own handles are used bare.
struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
struct BitmapDeleter {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
// Only for menus that no window or parent menu holds: those destroy their menus themselves.
struct MenuDeleter {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};

using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

}  // namespace zarvik
