#include "components/new_ctrls_win.h"

#include <climits>
#include <string>

#include "platform/text_win.h"

namespace zarvik {
namespace {

MenuItemProperties PropertiesOf(const TMenuItem& item) {
  MenuItemProperties properties;
  properties.caption = item.Caption();
  properties.radioItem = item.RadioItem();
  properties.menuBreak = item.Break();
  properties.checked = item.Checked();
  properties.enabled = item.Enabled();
  properties.isDefault = item.Default();
  properties.command = static_cast<std::uint16_t>(item.Command());
  properties.hasSubItems = item.Count() > 0;
  return properties;
}

}  // namespace

TSystemMenu::TSystemMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  if (!form) throw ESystemMenuError("Owner must be a form");
  if (Designing()) return;
  formHook_.emplace(form->Handle(), [this](TMessage& Message) { HookProc(Message, *formHook_); });
  // Once a main form is set the owner is a later form: the application window belongs to the first.
  if (Application.MainFormSet()) return;
  appHook_.emplace(Application.Handle(), [this](TMessage& Message) { HookProc(Message, *appHook_); });
}

void TSystemMenu::Loaded() {
  TPopupMenu::Loaded();
  if (!Designing()) RebuildSystemMenus();
}

void TSystemMenu::RebuildSystemMenus() {
  BuildSystemMenu(formHook_->Window());
  if (appHook_) BuildSystemMenu(appHook_->Window());
}

void TSystemMenu::BuildSystemMenu(HWND window) {
  bool applicationWindow = window == Application.Handle();
  // The application window's menu was reduced by the application and keeps that form.
  if (!applicationWindow) GetSystemMenu(window, TRUE);
  HMENU menu = GetSystemMenu(window, FALSE);
  for (const MenuDeletion& deletion : CommandRemovalPlan(EnableCommands, applicationWindow)) {
    DeleteMenu(menu, deletion.value, deletion.byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  }
  for (int index = 0; index < Items()->Count(); ++index) {
    TMenuItem* item = Items()->Items(index);
    MenuEntry entry = MenuEntryFor(PropertiesOf(*item));
    std::string text = Utf8ToAnsi(entry.text);
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
    info.fType = entry.type;
    info.fState = entry.state;
    info.wID = entry.id;
    info.hSubMenu = entry.opensSubMenu ? item->Handle() : nullptr;
    info.dwTypeData = text.data();
    if (GetMenuState(menu, entry.id, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
      DeleteMenu(menu, entry.id, MF_BYCOMMAND);
    }
    InsertMenuItemA(menu, static_cast<UINT>(-1), TRUE, &info);
  }
  // A window not shown yet draws its frame anew when it is shown.
  if (IsWindowVisible(window)) DrawMenuBar(window);
}

void TSystemMenu::HookProc(TMessage& Message, const TWindowHook& hook) {
  // The whole wParam is compared: the low four bits, which the system uses for its own commands, included.
  if (Message.Msg == WM_SYSCOMMAND && Message.WParam <= UINT_MAX) {
    if (TMenuItem* item = FindItem(static_cast<UINT>(Message.WParam))) {
      // A failing click is reported and the message still goes on.
      Guarded([item] { item->Click(); });
    }
  }
  hook.PassOn(Message);
}

}  // namespace zarvik
