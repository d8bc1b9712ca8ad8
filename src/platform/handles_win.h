#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>

namespace zarvik {

// Owners of the GDI and user handles the program creates; the platform's own handles are used bare.
struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
// A menu that no window holds: a window destroys its menu bar and every menu in it. A menu item detaches
// its menu from its parent's before it destroys it.
struct MenuDeleter {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};

using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

}  // namespace zarvik
