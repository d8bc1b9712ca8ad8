#include "forms/menus_win.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "platform/errors.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

// Below the identifiers of the dialog keys (IDOK, IDCANCEL) that reach a form as WM_COMMAND too, and
// below the system commands (0xF000 and up) that reach a window as WM_SYSCOMMAND.
constexpr UINT kFirstCommand = 100;
constexpr UINT kCommandLimit = 0xF000;

std::bitset<kCommandLimit> commandsInUse;

UINT AllocateCommand() {
  // Takes the lowest free identifier, so a destroyed item's number is soon reused: with 100 to 102
  // taken and 101 released, the next item gets 101.
  for (UINT command = kFirstCommand; command < kCommandLimit; ++command) {
    if (commandsInUse[command]) continue;
    commandsInUse[command] = true;
    return command;
  }
  throw Exception("Out of menu command identifiers");
}

}  // namespace

std::string ShortCutText(TShortCut shortCut) {
  std::string text;
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scAlt) text += "Alt+";
  char key = static_cast<char>(shortCut & 0xFF);
  // Letters and digits are their own virtual keys; the program gives no other key a shortcut.
  text += key;
  return text;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(AllocateCommand()) {}

TMenuItem::~TMenuItem() {
  // Leaving the parent first detaches this item's sub-menu from the parent's menu.
  if (parent_) parent_->Remove(this);
  // The list is moved out and each parent_ cleared before the delete, so a sub-item's destructor
  // does not call Remove on this half-destroyed item.
  std::vector<TMenuItem*> items = std::move(items_);
  items_.clear();
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    (*item)->parent_ = nullptr;
    delete *item;
  }
  if (handle_) {
    while (GetMenuItemCount(handle_.get()) > 0) RemoveMenu(handle_.get(), 0, MF_BYPOSITION);
  }
  commandsInUse[command_] = false;
}

void TMenuItem::SetCaption(std::string_view caption) {
  caption_ = caption;
  Changed();
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void TMenuItem::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  Changed();
}

void TMenuItem::SetRadioItem(bool radioItem) {
  radioItem_ = radioItem;
  Changed();
}

void TMenuItem::SetDefault(bool isDefault) {
  default_ = isDefault;
  Changed();
}

void TMenuItem::SetBreak(TMenuBreak menuBreak) {
  break_ = menuBreak;
  Changed();
}

void TMenuItem::SetBitmap(UniqueBitmap bitmap) {
  bitmap_ = std::move(bitmap);
  Changed();
}

// Drawn onto a top-down 32-bit picture whose pixels all start transparent, so that the icon's own alpha
// is what the menu blends.
UniqueBitmap SystemIconBitmap(LPCWSTR icon, int size) {
  auto* loaded = static_cast<HICON>(LoadImageW(nullptr, icon, IMAGE_ICON, size, size, LR_SHARED));
  if (!loaded) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // Of its own colours, the picture needs no device's; the memory context is the screen's kind.
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  {
    SelectedObject selected(dc, bitmap.get());
    DrawIconEx(dc, 0, 0, loaded, size, size, 0, nullptr, DI_NORMAL);
  }
  DeleteDC(dc);
  return bitmap;
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  shortCut_ = shortCut;
  Changed();
}

void TMenuItem::Add(TMenuItem* item) {
  // An item sits under one parent at a time; adding it elsewhere moves it.
  if (item->parent_) item->parent_->Remove(item);
  item->parent_ = this;
  items_.push_back(item);
  if (handle_) Rebuild();
  // The parent's menu needs rebuilding too: the first sub-item turns this item's own entry into
  // one that opens a sub-menu.
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  item->parent_ = nullptr;
  if (handle_) Rebuild();
  Changed();
}

HMENU TMenuItem::Handle() {
  if (!handle_) {
    handle_.reset(menuBar_ ? CreateMenu() : CreatePopupMenu());
    Rebuild();
  }
  return handle_.get();
}

TMenuItem* TMenuItem::Find(UINT command) {
  if (command_ == command) return this;
  for (TMenuItem* item : items_) {
    if (TMenuItem* found = item->Find(command)) return found;
  }
  return nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
  if (shortCut == 0) return nullptr;
  if (shortCut_ == shortCut) return this;
  for (TMenuItem* item : items_) {
    if (TMenuItem* found = item->FindShortCut(shortCut)) return found;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

// An item's look lives in its parent's menu, so that one is rebuilt if it exists; the top item
// then tells its TMenu, which may have a menu bar to redraw.
void TMenuItem::Changed() {
  if (parent_ && parent_->handle_) parent_->Rebuild();
  TMenuItem* top = this;
  while (top->parent_) top = top->parent_;
  if (top->menu_) top->menu_->Changed();
}

void TMenuItem::Rebuild() {
  // RemoveMenu, unlike DeleteMenu, leaves the sub-menus alive: each belongs to its item.
  while (GetMenuItemCount(handle_.get()) > 0) RemoveMenu(handle_.get(), 0, MF_BYPOSITION);
  for (TMenuItem* item : items_) {
    if (item->visible_) item->AppendTo(handle_.get());
  }
}

void TMenuItem::AppendTo(HMENU menu) {
  // The shortcut stands after a tab, which the menu shows aligned at the right.
  std::wstring text = Utf8ToWide(shortCut_ ? caption_ + "\t" + ShortCutText(shortCut_) : caption_);
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
  info.wID = command_;
  if (caption_ == "-") {
    info.fType = MFT_SEPARATOR;
  } else {
    info.fMask |= MIIM_STRING;
    info.dwTypeData = text.data();
    info.fType = (radioItem_ ? MFT_RADIOCHECK : 0) | (break_ == mbBreak      ? MFT_MENUBREAK
                                                      : break_ == mbBarBreak ? MFT_MENUBARBREAK
                                                                             : 0);
    info.fState = (enabled_ ? MFS_ENABLED : MFS_GRAYED) | (checked_ ? MFS_CHECKED : 0) | (default_ ? MFS_DEFAULT : 0);
    if (bitmap_) {
      info.fMask |= MIIM_BITMAP;
      info.hbmpItem = bitmap_.get();
    }
  }
  if (!items_.empty()) {
    info.fMask |= MIIM_SUBMENU;
    info.hSubMenu = Handle();
  }
  InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
}

TMenu::TMenu(TComponent* AOwner, bool menuBar) : TComponent(AOwner), items_(new TMenuItem(this)) {
  items_->menuBar_ = menuBar;
  items_->menu_ = this;
}

// The top item is also a component owned by this menu; its destructor takes it off that list, so
// DestroyComponents does not delete it again.
TMenu::~TMenu() { delete items_; }

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner, true) {}

TMainMenu::~TMainMenu() {
  // Runs before the base destructor deletes the items, so the window lets go of the menu bar while
  // it still exists.
  if (form_) {
    if (form_->HandleAllocated()) ::SetMenu(form_->Handle(), nullptr);
    form_->menu_ = nullptr;
  }
}

void TMainMenu::Changed() {
  if (form_ && form_->HandleAllocated()) DrawMenuBar(form_->Handle());
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner, false) {}

void TPopupMenu::Popup(int x, int y) {
  HWND owner = Application.Handle();
  if (auto* form = dynamic_cast<TCustomForm*>(Owner()); form && form->HandleAllocated()) owner = form->Handle();
  UINT command =
      TrackPopupMenu(Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, x, y, 0, owner, nullptr);
  if (command == 0) return;
  if (TMenuItem* item = FindItem(command)) item->Click();
}

}  // namespace zarvik
