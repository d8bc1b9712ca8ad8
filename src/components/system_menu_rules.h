#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "forms/menu_break.h"

namespace zarvik {

// The properties of a menu item that its system-menu entry is built from.
struct MenuItemProperties {
  std::string caption;
  bool radioItem = false;
  TMenuBreak menuBreak = TMenuBreak::mbNone;
  bool checked = false;
  bool enabled = true;
  bool isDefault = false;
  std::uint16_t command = 0;
  bool hasSubItems = false;
};

// The MENUITEMINFO fields of the entry (fMask is always MIIM_STATE|ID|SUBMENU|CHECKMARKS|TYPE|DATA).
struct MenuEntry {
  std::uint32_t type = 0;   // fType
  std::uint32_t state = 0;  // fState
  std::uint32_t id = 0;     // wID
  bool opensSubMenu = false;
  std::string text;  // dwTypeData
};

MenuEntry MenuEntryFor(const MenuItemProperties& item);

// TSystemMenuCommand ordinals are the bit numbers of a TSystemMenuCommands byte.
enum TSystemMenuCommand : std::uint8_t { scSize, scMove, scMinimize, scMaximize, scClose, scRestore };
using TSystemMenuCommands = std::uint8_t;
inline constexpr TSystemMenuCommands kAllSystemMenuCommands = 63;

struct MenuDeletion {
  bool byPosition;
  std::uint32_t value;  // the zero-based position, or the command identifier
  bool operator==(const MenuDeletion&) const = default;
};

// The DeleteMenu calls, in order, that take the absent commands out of a system menu.
std::vector<MenuDeletion> CommandRemovalPlan(TSystemMenuCommands enableCommands, bool applicationWindow);

}  // namespace zarvik
