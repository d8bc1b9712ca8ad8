#include "components/system_menu_rules.h"

namespace zarvik {

namespace {

constexpr std::uint32_t mftSeparator = 0x0800;
constexpr std::uint32_t mftRadioCheck = 0x0200;
constexpr std::uint32_t mftMenuBreak = 0x0040;
constexpr std::uint32_t mftMenuBarBreak = 0x0020;
constexpr std::uint32_t mfsChecked = 0x0008;
constexpr std::uint32_t mfsGrayed = 0x0003;
constexpr std::uint32_t mfsDefault = 0x1000;

constexpr std::uint32_t scSizeCommand = 0xF000;
constexpr std::uint32_t scMoveCommand = 0xF010;
constexpr std::uint32_t scMinimizeCommand = 0xF020;
constexpr std::uint32_t scMaximizeCommand = 0xF030;
constexpr std::uint32_t scCloseCommand = 0xF060;
constexpr std::uint32_t scRestoreCommand = 0xF120;

// The separator above Close: the application window's menu is Restore, Minimize, separator, Close;
// a form's is Restore, Move, Size, Minimize, Maximize, separator, Close.
constexpr std::uint32_t applicationCloseSeparator = 2;
constexpr std::uint32_t formCloseSeparator = 5;

bool Has(TSystemMenuCommands commands, TSystemMenuCommand command) { return commands >> command & 1; }

}  // namespace

MenuEntry MenuEntryFor(const MenuItemProperties& item) {
  MenuEntry entry;
  if (item.caption == "-") entry.type |= mftSeparator;
  if (item.radioItem) entry.type |= mftRadioCheck;
  if (item.menuBreak == TMenuBreak::mbBreak) entry.type |= mftMenuBreak;
  if (item.menuBreak == TMenuBreak::mbBarBreak) entry.type |= mftMenuBarBreak;
  if (item.checked) entry.state |= mfsChecked;
  if (!item.enabled) entry.state |= mfsGrayed;
  if (item.isDefault) entry.state |= mfsDefault;
  entry.id = item.command;
  entry.opensSubMenu = item.hasSubItems;
  entry.text = item.caption;
  return entry;
}

std::vector<MenuDeletion> CommandRemovalPlan(TSystemMenuCommands enableCommands, bool applicationWindow) {
  std::vector<MenuDeletion> plan;
  // The separator goes by position before any deletion by command shifts the positions.
  if (!Has(enableCommands, scClose)) {
    plan.push_back({true, applicationWindow ? applicationCloseSeparator : formCloseSeparator});
    plan.push_back({false, scCloseCommand});
  }
  const struct {
    TSystemMenuCommand member;
    std::uint32_t command;
  } byCommand[] = {{scSize, scSizeCommand},
                   {scMove, scMoveCommand},
                   {scMinimize, scMinimizeCommand},
                   {scMaximize, scMaximizeCommand},
                   {scRestore, scRestoreCommand}};
  for (const auto& each : byCommand) {
    if (!Has(enableCommands, each.member)) plan.push_back({false, each.command});
  }
  return plan;
}

}  // namespace zarvik
