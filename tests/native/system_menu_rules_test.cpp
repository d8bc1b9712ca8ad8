#include "components/system_menu_rules.h"

#include <gtest/gtest.h>

namespace zarvik {

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the namespace of
// MenuDeletion and not in the unnamed one below.
void PrintTo(const MenuDeletion& deletion, std::ostream* out) {
  *out << (deletion.byPosition ? "position " : "command 0x") << std::hex << deletion.value;
}

namespace {

MenuItemProperties Item(std::string caption) {
  MenuItemProperties item;
  item.caption = std::move(caption);
  item.command = 42;
  return item;
}

TEST(MenuEntryFor, MapsEachPropertyToItsFlag) {
  struct Case {
    const char* name;
    MenuItemProperties item;
    std::uint32_t type;
    std::uint32_t state;
  } cases[] = {
      {"plain", Item("&About"), 0, 0},
      {"separator", Item("-"), 0x800, 0},
      {"two dashes", Item("--"), 0, 0},
      {"space dash", Item(" -"), 0, 0},
      {"dash space", Item("- "), 0, 0},
      {"empty caption", Item(""), 0, 0},
      {"radio",
       [] {
         auto i = Item("R");
         i.radioItem = true;
         return i;
       }(),
       0x200, 0},
      {"break",
       [] {
         auto i = Item("B");
         i.menuBreak = TMenuBreak::mbBreak;
         return i;
       }(),
       0x40, 0},
      {"bar break",
       [] {
         auto i = Item("B");
         i.menuBreak = TMenuBreak::mbBarBreak;
         return i;
       }(),
       0x20, 0},
      {"checked",
       [] {
         auto i = Item("C");
         i.checked = true;
         return i;
       }(),
       0, 0x8},
      {"disabled",
       [] {
         auto i = Item("D");
         i.enabled = false;
         return i;
       }(),
       0, 0x3},
      {"default",
       [] {
         auto i = Item("D");
         i.isDefault = true;
         return i;
       }(),
       0, 0x1000},
      {"everything",
       [] {
         auto i = Item("-");
         i.radioItem = true;
         i.menuBreak = TMenuBreak::mbBarBreak;
         i.checked = true;
         i.enabled = false;
         i.isDefault = true;
         return i;
       }(),
       0xA20, 0x100B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MenuEntry entry = MenuEntryFor(c.item);
    EXPECT_EQ(entry.type, c.type);
    EXPECT_EQ(entry.state, c.state);
    EXPECT_EQ(entry.id, 42u);
    EXPECT_EQ(entry.text, c.item.caption);
    EXPECT_FALSE(entry.opensSubMenu);
  }
}

// The largest 16-bit command must come out as 0xFFFF, not sign-extended, and the ampersand and the
// tab stay in the text.
TEST(MenuEntryFor, KeepsCommandSubMenuAndCaption) {
  MenuItemProperties item = Item("&Tools\tCtrl+T");
  item.command = 0xFFFF;
  item.hasSubItems = true;
  const MenuEntry entry = MenuEntryFor(item);
  EXPECT_EQ(entry.id, 0xFFFFu);
  EXPECT_TRUE(entry.opensSubMenu);
  EXPECT_EQ(entry.text, "&Tools\tCtrl+T");
}

TEST(CommandRemovalPlan, RemovesTheAbsentCommandsInOrder) {
  using D = MenuDeletion;
  struct Case {
    const char* name;
    TSystemMenuCommands commands;
    bool applicationWindow;
    std::vector<MenuDeletion> plan;
  } cases[] = {
      {"all on a form", 63, false, {}},
      {"all on the application window", 63, true, {}},
      {"without close on a form", 63 & ~16, false, {{true, 5}, {false, 0xF060}}},
      {"without close on the application window", 63 & ~16, true, {{true, 2}, {false, 0xF060}}},
      {"none on a form",
       0,
       false,
       {D{true, 5}, D{false, 0xF060}, D{false, 0xF000}, D{false, 0xF010}, D{false, 0xF020}, D{false, 0xF030},
        D{false, 0xF120}}},
      {"none on the application window",
       0,
       true,
       {D{true, 2}, D{false, 0xF060}, D{false, 0xF000}, D{false, 0xF010}, D{false, 0xF020}, D{false, 0xF030},
        D{false, 0xF120}}},
      {"only close",
       16,
       false,
       {D{false, 0xF000}, D{false, 0xF010}, D{false, 0xF020}, D{false, 0xF030}, D{false, 0xF120}}},
      {"without size and restore", 63 & ~1 & ~32, false, {D{false, 0xF000}, D{false, 0xF120}}},
      {"without move and maximize", 63 & ~2 & ~8, true, {D{false, 0xF010}, D{false, 0xF030}}},
      {"without minimize", 63 & ~4, false, {D{false, 0xF020}}},
      {"bits above the six ignored", 255, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommandRemovalPlan(c.commands, c.applicationWindow), c.plan);
  }
}

}  // namespace
}  // namespace zarvik
