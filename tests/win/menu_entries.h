/*
 * Copies a menu's entries by position into plain values that stay as they were read when the menu
 * changes later; a submenu is given as its handle and not descended into.
 */
#pragma once
// The entries of a menu as the window system holds them, read in this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_win.h"

namespace zarvik {

struct HeldEntry {
  UINT id;
  UINT type;
  UINT state;
  std::string text;  // UTF-8
  HMENU subMenu;

  bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
  bool Enabled() const { return (state & MFS_DISABLED) == 0; }
};

inline std::vector<HeldEntry> HeldEntries(HMENU menu) {
  std::vector<HeldEntry> entries;
  // An invalid menu handle gives a count of -1, so the loop does not run and the result is empty.
  for (int index = 0; index < GetMenuItemCount(menu); ++index) {
    wchar_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 128;
    // TRUE selects by position, which also reaches separators and entries sharing an id.
    EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info));
    entries.push_back({info.wID, info.fType, info.fState, WideToUtf8(text), info.hSubMenu});
  }
  return entries;
}

}  // namespace zarvik
