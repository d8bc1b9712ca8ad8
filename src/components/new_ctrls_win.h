#pragma once
// NewCtrls: TSystemMenu, a pop-up menu whose top-level items are appended to the owner form's system
// menu and, on the application's first form, to the application window's (the task-bar button's menu).
// Choosing an appended entry runs the item's click; standard commands absent from EnableCommands are
// removed. The menus are built once, when the form has been loaded.
#include <windows.h>

#include <optional>

#include "components/system_menu_rules.h"
#include "forms/menus_win.h"
#include "forms/window_hook_win.h"
#include "platform/errors.h"

namespace zarvik {

class ESystemMenuError : public Exception {
 public:
  using Exception::Exception;
};

class TSystemMenu : public TPopupMenu {
 public:
  // Hooks the owner form's window, and the application window when no main form is set yet.
  // Throws ESystemMenuError when the owner is not a form; hooks nothing when designing.
  explicit TSystemMenu(TComponent* AOwner);
  void Loaded() override;

  TSystemMenuCommands EnableCommands = kAllSystemMenuCommands;

 private:
  void HookProc(TMessage& Message, const TWindowHook& hook);
  void RebuildSystemMenus();
  void BuildSystemMenu(HWND window);

  // The hooks come off with the component: components on one window must go in the reverse order of
  // their creation.
  std::optional<TWindowHook> formHook_;
  std::optional<TWindowHook> appHook_;  // only on the application's first form
};

}  // namespace zarvik
