#include "forms/application_win.h"

#include <commctrl.h>

#include <algorithm>

#include "forms/dpi_win.h"
#include "forms/forms_internal_win.h"
#include "forms/menus_win.h"
#include "platform/errors.h"
#include "platform/text_win.h"

namespace zarvik {

namespace {

constexpr int kFirstControlId = 1000;

int nextControlId = kFirstControlId;

}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TComponent(AOwner), ControlId(nextControlId++) {}

TWinControl::~TWinControl() {
  DestroyHandle();
  for (TWinControl* child : children_) child->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

TWinControl* TWinControl::FromHandle(HWND window) {
  if (!window) return nullptr;
  auto found = Application.controlsByWindow_.find(window);
  return found == Application.controlsByWindow_.end() ? nullptr : found->second;
}

HWND TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

HWND TWinControl::ParentHandle() {
  if (parent_) return parent_->Handle();
  return nullptr;
}

TWinControl::CreateParams TWinControl::GetCreateParams() { return {L"TWinControl", true}; }

void TWinControl::CreateHandle() {
  CreateParams params = GetCreateParams();
  HWND parentWindow = ParentHandle();
  // A parent created just now has created its children, this control among them.
  if (handle_) return;
  bool child = (params.style & WS_CHILD) != 0;
  if (child && !parentWindow) throw Exception("Control has no parent window");
  ownClass_ = params.ownClass;
  const std::wstring& className = params.windowClass;
  if (ownClass_) Application.RegisterOwnClass(className, OwnClassProc, !child);
  DWORD style = params.style | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
  HMENU menuOrId = child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId)) : params.menu;
  RECT bounds = alignedAt_ ? *alignedAt_ : CreationBounds();
  alignedAt_.reset();
  HWND window = CreateWindowExW(params.exStyle, className.c_str(), Utf8ToWide(caption_).c_str(), style, bounds.left,
                                bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parentWindow,
                                menuOrId, ProgramInstance(), this);
  if (!window) throw Exception("Cannot create a window");
  if (!ownClass_) {
    handle_ = window;
    Application.controlsByWindow_[window] = this;
  }
  ApplyFont();
  HandleCreated();
  // Each child is made where the alignment puts it, in the tab order: neither the alignment nor the tab
  // order then moves a window once made.
  Layout([](TWinControl* control, const RECT& place) {
    if (!control->handle_) control->alignedAt_ = place;
  });
  for (TWinControl* control : TabOrdered()) {
    if (!control->handle_) control->CreateHandle();
  }
  UpdateTabOrder();
  Realign();
  RegisterHint();
}

void TWinControl::DestroyHandle() {
  for (TWinControl* child : children_) child->DestroyHandle();
  if (!handle_) return;
  HWND window = handle_;
  if (!ownClass_) {
    Application.controlsByWindow_.erase(window);
    handle_ = nullptr;
  }
  DestroyWindow(window);
  handle_ = nullptr;
}

LRESULT CALLBACK TWinControl::OwnClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  TWinControl* control = nullptr;
  if (message == WM_NCCREATE) {
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // A window the map cannot hold is not made: FALSE here makes its CreateWindowExW fail.
    if (!Guarded([&] { Application.controlsByWindow_[window] = control; })) return FALSE;
    control->handle_ = window;
  } else {
    control = FromHandle(window);
  }
  if (!control) return DefWindowProcW(window, message, wParam, lParam);
  TMessage record{message, wParam, lParam, 0};
  Guarded([&] { control->WndProc(record); });
  if (message == WM_NCDESTROY) {
    Application.controlsByWindow_.erase(window);
    control->handle_ = nullptr;
  }
  return record.Result;
}

void TWinControl::DefaultHandler(TMessage& Message) {
  Message.Result = DefWindowProcW(handle_, Message.Msg, Message.WParam, Message.LParam);
}

bool TWinControl::Notified(TMessage&) { return false; }

bool TWinControl::DialogKey(int) { return false; }

bool TWinControl::WantsShortCut(WORD) { return false; }

bool TWinControl::Reflect(TMessage& Message) {
  TWinControl* control = nullptr;
  switch (Message.Msg) {
    case WM_COMMAND: control = FromHandle(reinterpret_cast<HWND>(Message.LParam)); break;
    case WM_NOTIFY: control = FromHandle(reinterpret_cast<NMHDR*>(Message.LParam)->hwndFrom); break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (item->CtlType != ODT_MENU) control = FromHandle(item->hwndItem);
      break;
    }
    default: return false;
  }
  if (!control || control == this || !control->Notified(Message)) return false;
  if (Message.Msg == WM_DRAWITEM) Message.Result = TRUE;
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  if (Reflect(Message)) return;
  switch (Message.Msg) {
    case WM_CONTEXTMENU: {
      TWinControl* control = FromHandle(reinterpret_cast<HWND>(Message.WParam));
      if (control && control->PopupMenu) {
        control->ShowPopupMenu(Message.LParam);
        return;
      }
      break;
    }
    case WM_SIZE: Realign(); break;
    case WM_NCPAINT:
      // A child without a frame, an edge or a scroll bar has no non-client area: the default handling
      // would only take a device context to draw nothing, once for every such window as its form shows.
      if (!HasNonClientArea()) return;
      break;
  }
  DefaultHandler(Message);
}

bool TWinControl::HasNonClientArea() const {
  constexpr LONG_PTR kFramed = WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL;
  constexpr LONG_PTR kEdged = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
  const LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
  return !(style & WS_CHILD) || (style & kFramed) || (GetWindowLongPtrW(handle_, GWL_EXSTYLE) & kEdged);
}

void TWinControl::ShowPopupMenu(LPARAM lParam) {
  POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (lParam == -1) {  // from the keyboard: at the control's top left corner
    point = {0, 0};
    ClientToScreen(handle_, &point);
  }
  PopupMenu->Popup(point.x, point.y);
}

void TWinControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (!parent_) {
    DestroyHandle();
    return;
  }
  if (tabOrder_ < 0) tabOrder_ = static_cast<int>(parent_->children_.size());
  parent_->children_.push_back(this);
  if (parent_->handle_) {
    if (handle_) {
      ::SetParent(handle_, parent_->handle_);
    } else {
      CreateHandle();
    }
    parent_->UpdateTabOrder();
    parent_->Realign();
  }
}

TCustomForm* TWinControl::ParentForm() {
  return const_cast<TCustomForm*>(static_cast<const TWinControl*>(this)->ParentForm());
}

const TCustomForm* TWinControl::ParentForm() const {
  for (const TWinControl* control = this; control; control = control->parent_) {
    if (auto* form = dynamic_cast<const TCustomForm*>(control)) return form;
  }
  return nullptr;
}

int TWinControl::ScalePixels(int designPixels) const {
  const TCustomForm* form = ParentForm();
  return form && form->Scaled ? ScaleToDpi(designPixels, form->PixelsPerInch()) : designPixels;
}

SIZE TWinControl::ScaledSize() const { return {ScalePixels(width_), ScalePixels(height_)}; }

RECT TWinControl::ScaledBounds() const {
  // A form's position is a place on the screen, which no DPI changes.
  bool onScreen = parent_ == nullptr;
  int left = onScreen ? left_ : ScalePixels(left_);
  int top = onScreen ? top_ : ScalePixels(top_);
  SIZE size = ScaledSize();
  return {left, top, left + size.cx, top + size.cy};
}

RECT TWinControl::CreationBounds() { return ScaledBounds(); }

void TWinControl::ApplyBounds() {
  if (!handle_) return;
  RECT bounds = ScaledBounds();
  SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::DpiChanged(int) {
  ApplyFont();
  if (align_ == alNone) ApplyBounds();
}

RECT TWinControl::BoundsRect() const {
  if (!handle_) return ScaledBounds();
  RECT bounds;
  GetWindowRect(handle_, &bounds);
  if (HWND parent = GetParent(handle_); parent && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD)) {
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
  }
  return bounds;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyBounds();
  if (parent_) parent_->Realign();
}

void TWinControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_) parent_->Realign();
}

void TWinControl::SetTabOrder(int tabOrder) {
  tabOrder_ = tabOrder;
  if (parent_) parent_->UpdateTabOrder();
}

void TWinControl::SetCaption(std::string_view caption) {
  caption_ = caption;
  if (handle_) SetWindowTextW(handle_, Utf8ToWide(caption_).c_str());
}

void TWinControl::SetVisible(bool visible) {
  visible_ = visible;
  if (handle_) ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (handle_) EnableWindow(handle_, enabled);
}

RECT TWinControl::AlignRect() {
  RECT client{};
  if (handle_) GetClientRect(handle_, &client);
  return client;
}

void TWinControl::Realign() {
  if (!handle_) return;
  // A window already in place is left alone.
  Layout([](TWinControl* control, const RECT& place) {
    if (!control->handle_) return;
    RECT now = control->BoundsRect();
    if (EqualRect(&now, &place)) return;
    SetWindowPos(control->handle_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  });
}

void TWinControl::Layout(const std::function<void(TWinControl* control, const RECT& place)>& placeAt) {
  RECT area = AlignRect();
  // An aligned control's bounds come from its parent's area; of the design only a top-aligned control's
  // height and a left- or right-aligned one's width count.
  auto place = [&](TWinControl* control, int left, int top, int width, int height) {
    placeAt(control, RECT{left, top, left + width, top + height});
  };
  for (TWinControl* control : children_) {
    if (control->align_ != alTop) continue;
    int height = control->ScaledSize().cy;
    place(control, area.left, area.top, std::max(0L, area.right - area.left), height);
    area.top += height;
  }
  for (TWinControl* control : children_) {
    if (control->align_ != alLeft) continue;
    int width = control->ScaledSize().cx;
    place(control, area.left, area.top, width, std::max(0L, area.bottom - area.top));
    area.left += width;
  }
  for (TWinControl* control : children_) {
    if (control->align_ != alRight) continue;
    int width = control->ScaledSize().cx;
    area.right -= width;
    place(control, area.right, area.top, width, std::max(0L, area.bottom - area.top));
  }
  for (TWinControl* control : children_) {
    if (control->align_ != alClient) continue;
    place(control, area.left, area.top, std::max(0L, area.right - area.left), std::max(0L, area.bottom - area.top));
  }
}

void TWinControl::RealignAll() {
  Realign();
  for (TWinControl* control : children_) control->RealignAll();
}

std::vector<TWinControl*> TWinControl::TabOrdered() const {
  std::vector<TWinControl*> ordered = children_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
  return ordered;
}

void TWinControl::UpdateTabOrder() {
  if (!handle_) return;
  // A window already below the one before it in the order stays where it is.
  HWND previous = HWND_TOP;
  for (TWinControl* control : TabOrdered()) {
    if (!control->handle_) continue;
    HWND below = previous == HWND_TOP ? GetWindow(handle_, GW_CHILD) : GetWindow(previous, GW_HWNDNEXT);
    if (below != control->handle_)
      SetWindowPos(control->handle_, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control->handle_;
  }
}

void TWinControl::ApplyFont() {
  TCustomForm* form = ParentForm();
  if (handle_ && form) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form->Font.Handle()), FALSE);
}

void TWinControl::UpdateStyle() {
  if (!handle_) return;
  CreateParams params = GetCreateParams();
  LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
  constexpr LONG_PTR kKept = WS_VISIBLE | WS_DISABLED;
  SetWindowLongPtrW(handle_, GWL_STYLE, (style & kKept) | (params.style & ~kKept));
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::RegisterHint() {
  TCustomForm* form = ParentForm();
  if (!ShowHint || Hint.empty() || !handle_ || !form || form == this || !form->toolTip_) return;
  std::wstring text = Utf8ToWide(Hint);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = form->Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(handle_);
  tool.lpszText = text.data();
  SendMessageW(form->toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace zarvik
