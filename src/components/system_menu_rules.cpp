/*
 * Works out, as plain numbers and structs, what a system menu is to gain and lose; the window
 * calls are left to the caller. MenuEntryFor maps an item's properties to type and state bits, and
 * CommandRemovalPlan lists the deletions for the commands whose bits are missing. The plan holds
 * only in the order given and for a menu that still has its standard layout.
 */
#include "components/system_menu_rules.h"

namespace zarvik {

namespace {

constexpr std::uint32_t kMftSeparator = 0x0800;
constexpr std::uint32_t kMftRadioCheck = 0x0200;
constexpr std::uint32_t kMftMenuBreak = 0x0040;
constexpr std::uint32_t kMftMenuBarBreak = 0x0020;
constexpr std::uint32_t kMfsChecked = 0x0008;
constexpr std::uint32_t kMfsGrayed = 0x0003;
constexpr std::uint32_t kMfsDefault = 0x1000;

constexpr std::uint32_t kScSizeCommand = 0xF000;
constexpr std::uint32_t kScMoveCommand = 0xF010;
constexpr std::uint32_t kScMinimizeCommand = 0xF020;
constexpr std::uint32_t kScMaximizeCommand = 0xF030;
constexpr std::uint32_t kScCloseCommand = 0xF060;
constexpr std::uint32_t kScRestoreCommand = 0xF120;

// The separator above Close: the application window's menu is Restore, Minimize, separator, Close;
// a form's is Restore, Move, Size, Minimize, Maximize, separator, Close.
constexpr std::uint32_t kApplicationCloseSeparator = 2;
constexpr std::uint32_t kFormCloseSeparator = 5;

// The shift binds before the mask: for 47 and scClose (4), 47 >> 4 is 2 and its low bit is 0, so
// Close is absent.
bool Has(TSystemMenuCommands commands, TSystemMenuCommand command) { return commands >> command & 1; }

}  // namespace

MenuEntry MenuEntryFor(const MenuItemProperties& item) {
  MenuEntry entry;
  if (item.caption == "-") entry.type |= kMftSeparator;
  if (item.radioItem) entry.type |= kMftRadioCheck;
  if (item.menuBreak == TMenuBreak::mbBreak) entry.type |= kMftMenuBreak;
  if (item.menuBreak == TMenuBreak::mbBarBreak) entry.type |= kMftMenuBarBreak;
  if (item.checked) entry.state |= kMfsChecked;
  if (!item.enabled) entry.state |= kMfsGrayed;
  if (item.isDefault) entry.state |= kMfsDefault;
  entry.id = item.command;
  entry.opensSubMenu = item.hasSubItems;
  entry.text = item.caption;
  return entry;
}

std::vector<MenuDeletion> CommandRemovalPlan(TSystemMenuCommands enableCommands, bool applicationWindow) {
  std::vector<MenuDeletion> plan;
  // The separator goes by position before any deletion by command shifts the positions.
  if (!Has(enableCommands, scClose)) {
    // In a form's menu position 5 is the separator; were Move deleted first, position 5 would
    // already be Close.
    plan.push_back({true, applicationWindow ? kApplicationCloseSeparator : kFormCloseSeparator});
    plan.push_back({false, kScCloseCommand});
  }
  const struct {
    TSystemMenuCommand member;
    std::uint32_t command;
  } byCommand[] = {{scSize, kScSizeCommand},
                   {scMove, kScMoveCommand},
                   {scMinimize, kScMinimizeCommand},
                   {scMaximize, kScMaximizeCommand},
                   {scRestore, kScRestoreCommand}};
  for (const auto& each : byCommand) {
    // These go by identifier, so their order among themselves does not matter. With 62 only bit 0
    // is clear and the plan is the one deletion of 0xF000.
    if (!Has(enableCommands, each.member)) plan.push_back({false, each.command});
  }
  return plan;
}

}  // namespace zarvik
