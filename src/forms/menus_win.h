#pragma once
// Menus: TMenuItem trees under a TMainMenu (a form's menu bar) or a TPopupMenu. The Win32 menus are built
// from the items when first asked for and rebuilt whenever an item changes.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "forms/application_win.h"
#include "forms/menu_break.h"
#include "platform/handles_win.h"

namespace zarvik {

class TMenu;

// A key with its modifiers, as a menu item's shortcut: the virtual key in the low byte.
using TShortCut = WORD;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
// "Ctrl+F", as the menu shows it beside the caption.
std::string ShortCutText(TShortCut shortCut);

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  // Destroys the sub-items too.
  ~TMenuItem() override;

  // "-" is a separator; "&" marks the mnemonic.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool radioItem);
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  TMenuBreak Break() const { return break_; }
  void SetBreak(TMenuBreak menuBreak);
  // The picture shown before the caption; the item owns it.
  HBITMAP Bitmap() const { return bitmap_.get(); }
  void SetBitmap(UniqueBitmap bitmap);
  // Pressed in the form, the shortcut clicks the item (see TCustomForm); 0 for none.
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);
  TNotifyEvent OnClick;

  // Unique among the application's menu items and below the system commands (0xF000).
  UINT Command() const { return command_; }

  // Sub-items, owned by this item.
  void Add(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  TMenuItem* Parent() const { return parent_; }

  // The menu built from the sub-items (a menu bar for a main menu's top item).
  HMENU Handle();
  // The first item of this tree, depth first and each item before its sub-items, with the command.
  TMenuItem* Find(UINT command);
  // The first item of this tree, as Find, with the shortcut; null for 0.
  TMenuItem* FindShortCut(TShortCut shortCut);
  // Runs OnClick when the item is enabled and has one.
  void Click();

 private:
  friend class TMenu;
  void Changed();
  void Rebuild();
  void AppendTo(HMENU menu);
  void Remove(TMenuItem* item);

  std::string caption_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  bool radioItem_ = false;
  bool default_ = false;
  TMenuBreak break_ = mbNone;
  UniqueBitmap bitmap_;
  TShortCut shortCut_ = 0;
  UINT command_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on a menu's top item
  std::vector<TMenuItem*> items_;
  UniqueMenu handle_;
  bool menuBar_ = false;
};

// One of the system's icons (IDI_SHIELD...) as a menu item's picture of the size given: 32 bits a pixel
// with the icon's own transparency. Null when the system has no such icon.
UniqueBitmap SystemIconBitmap(LPCWSTR icon, int size);

class TMenu : public TComponent {
 public:
  ~TMenu() override;
  // The top item: its sub-items are the menu's items.
  TMenuItem* Items() const { return items_; }
  HMENU Handle() { return items_->Handle(); }
  TMenuItem* FindItem(UINT command) { return items_->Find(command); }

 protected:
  TMenu(TComponent* AOwner, bool menuBar);
  // A menu bar shown on a window is redrawn after a change.
  virtual void Changed() {}

 private:
  friend class TMenuItem;
  TMenuItem* items_;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;

 protected:
  void Changed() override;

 private:
  friend class TCustomForm;
  TCustomForm* form_ = nullptr;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  // Opens the menu at the screen point and runs the chosen item's click.
  void Popup(int x, int y);
};

}  // namespace zarvik
