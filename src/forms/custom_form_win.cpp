#include "forms/application_win.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "forms/dpi_change.h"
#include "forms/dpi_win.h"
#include "forms/forms_internal_win.h"
#include "forms/menus_win.h"
#include "platform/text_win.h"

namespace zarvik {

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), pixelsPerInch_(SystemDpi()) {
  Font.SetPixelsPerInch(pixelsPerInch_);
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  DestroyComponents();
  DestroyHandle();
  if (Application.mainForm_ == this) Application.mainForm_ = nullptr;
}

DWORD TCustomForm::FrameStyle() const {
  return WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
         (BorderStyle == bsDialog ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW);
}

DWORD TCustomForm::FrameExStyle() const {
  return WS_EX_CONTROLPARENT | (BorderStyle == bsDialog ? WS_EX_DLGMODALFRAME : 0);
}

TWinControl::CreateParams TCustomForm::GetCreateParams() {
  CreateParams params;
  params.windowClass = WindowClassName;
  params.ownClass = true;
  params.style = FrameStyle();
  params.exStyle = FrameExStyle();
  params.menu = menu_ ? menu_->Handle() : nullptr;
  return params;
}

SIZE TCustomForm::ScaledSize() const {
  SIZE size = TWinControl::ScaledSize();
  if (!clientSized_) return size;
  RECT bounds{0, 0, size.cx, size.cy};
  AdjustWindowRectForDpi(bounds, FrameStyle(), menu_ != nullptr, FrameExStyle(), pixelsPerInch_);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void TCustomForm::HandleCreated() {
  // Made on a monitor of another DPI than the system's: the size follows that monitor's.
  if (int dpi = DpiOfWindow(Handle()); dpi != pixelsPerInch_) {
    pixelsPerInch_ = dpi;
    if (Scaled) ApplyBounds();
  }
  Font.SetPixelsPerInch(Scaled ? pixelsPerInch_ : kDesignDpi);
  // At the system's DPI the class's icons are the program's at these sizes already.
  if (Scaled && pixelsPerInch_ != SystemDpi()) UpdateIcons();
}

void TCustomForm::UpdateIcons() {
  int dpi = Scaled ? pixelsPerInch_ : SystemDpi();
  auto load = [dpi](int widthMetric, int heightMetric) {
    return LoadIconResource(kProgramIconId, SystemMetricForDpi(widthMetric, dpi),
                            SystemMetricForDpi(heightMetric, dpi));
  };
  UniqueIcon big = load(SM_CXICON, SM_CYICON);
  UniqueIcon small = load(SM_CXSMICON, SM_CYSMICON);
  // An exe without the program's icon keeps the class's.
  if (!big || !small) return;
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(small);
}

namespace {

ScreenRect ScreenRectOf(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

// The suggested rectangle, or the window's own place at the scaled size where the suggestion is smaller
// than a window can be or lies off every monitor's work area.
RECT TCustomForm::BoundsAfterDpiChange(int dpi, const RECT& suggested) {
  RECT current{};
  GetWindowRect(Handle(), &current);
  std::optional<ScreenRect> workArea;
  if (HMONITOR monitor = MonitorFromRect(&suggested, MONITOR_DEFAULTTONULL)) {
    MONITORINFO info{sizeof info};
    if (GetMonitorInfoW(monitor, &info)) workArea = ScreenRectOf(info.rcWork);
  }
  const ScreenRect taken =
      RectAfterDpiChange(ScreenRectOf(current), ScreenRectOf(suggested), pixelsPerInch_, dpi,
                         SystemMetricForDpi(SM_CXMINTRACK, dpi), SystemMetricForDpi(SM_CYMINTRACK, dpi), workArea);
  return {taken.left, taken.top, taken.right, taken.bottom};
}

void TCustomForm::ChangeDpi(int dpi, const RECT& bounds) {
  int oldDpi = pixelsPerInch_;
  pixelsPerInch_ = dpi;
  Font.SetPixelsPerInch(dpi);
  // The controls take their fonts and the bounds of their design first, the window its new size last: its
  // alignment then places what is aligned, once. RealignAll places what a rectangle of the old size left
  // unplaced, and passes over every window already in place.
  std::vector<TWinControl*> pending(children_.rbegin(), children_.rend());
  while (!pending.empty()) {
    TWinControl* control = pending.back();
    pending.pop_back();
    control->DpiChanged(oldDpi);
    pending.insert(pending.end(), control->children_.rbegin(), control->children_.rend());
  }
  if (toolTip_) SendMessageW(toolTip_, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Handle()), FALSE);
  UpdateIcons();
  SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RealignAll();
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Owned by the application window: no task-bar button of its own, hidden with it when it is minimized.
HWND TCustomForm::ParentHandle() { return Application.Handle(); }

void TCustomForm::MakeToolTip() {
  if (toolTip_ || !HandleAllocated()) return;
  toolTip_ =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, ProgramInstance(), nullptr);
  if (!toolTip_) return;
  // The form's font shows the Japanese hints whatever the system's tool-tip font is.
  SendMessageW(toolTip_, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Handle()), FALSE);
  std::vector<TWinControl*> pending(children_.rbegin(), children_.rend());
  while (!pending.empty()) {
    TWinControl* control = pending.back();
    pending.pop_back();
    control->RegisterHint();
    pending.insert(pending.end(), control->children_.rbegin(), control->children_.rend());
  }
}

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu_) menu_->form_ = nullptr;
  menu_ = menu;
  if (menu_) menu_->form_ = this;
  if (HandleAllocated()) {
    ::SetMenu(Handle(), menu_ ? menu_->Handle() : nullptr);
    DrawMenuBar(Handle());
  }
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  clientSized_ = false;
  TWinControl::SetBounds(left, top, width, height);
}

void TCustomForm::SetClientSize(int width, int height) {
  clientSized_ = true;
  TWinControl::SetBounds(Left(), Top(), width, height);
}

// Scaled for a high DPI, the design may be larger than the screen: the window then takes the size of its
// monitor's work area, and lies in it.
RECT TCustomForm::Centre(HMONITOR monitor, int width, int height) {
  MONITORINFO info{sizeof(info)};
  GetMonitorInfoW(monitor, &info);
  const RECT& work = info.rcWork;
  width = std::min<int>(width, work.right - work.left);
  height = std::min<int>(height, work.bottom - work.top);
  left_ = std::clamp<int>((Screen.Width() - width) / 2, work.left, work.right - width);
  top_ = std::clamp<int>((Screen.Height() - height) / 2, work.top, work.bottom - height);
  return {left_, top_, left_ + width, top_ + height};
}

RECT TCustomForm::CreationBounds() {
  RECT design = TWinControl::CreationBounds();
  if (Position != poScreenCenter || visible_) return design;
  return Centre(MonitorFromRect(&design, MONITOR_DEFAULTTONEAREST), design.right - design.left,
                design.bottom - design.top);
}

void TCustomForm::Show(int showCommand) {
  HWND window = Handle();
  if (Position == poScreenCenter && !IsWindowVisible(window)) {
    RECT now{};
    GetWindowRect(window, &now);
    RECT centred =
        Centre(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), now.right - now.left, now.bottom - now.top);
    // Made centred, or shown before from there, the window is in place already.
    if (!EqualRect(&now, &centred)) {
      UINT keepSize =
          centred.right - centred.left == now.right - now.left && centred.bottom - centred.top == now.bottom - now.top
              ? SWP_NOSIZE
              : 0;
      SetWindowPos(window, nullptr, centred.left, centred.top, centred.right - centred.left,
                   centred.bottom - centred.top, keepSize | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  TWinControl::visible_ = true;
  ShowWindow(window, showCommand);
  if (showCommand != SW_SHOWNOACTIVATE && showCommand != SW_SHOWNA) SetForegroundWindow(window);
}

void TCustomForm::Hide() {
  TWinControl::visible_ = false;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TCustomForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
  } else if (Application.MainForm() == this) {
    Application.Terminate();
  } else {
    Hide();
  }
}

int TCustomForm::ShowModal() {
  HWND window = Handle();
  DisabledThreadWindows others(window);
  modal_ = true;
  ModalResult = mrNone;
  Show();
  while (ModalResult == mrNone) {
    MSG message;
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      if (ModalResult == mrNone) ModalResult = mrCancel;
      break;
    }
    Application.HandleMessage(message);
  }
  // The activation goes back before the form hides: hiding the active window first makes the system
  // activate its owner, the application window, on the way, and under Wine the window system's late
  // notice of that detour cancels a menu the user opens right afterwards.
  others.Enable();
  Hide();
  modal_ = false;
  return ModalResult;
}

void TCustomForm::AfterConstruction() {
  Loaded();
  for (int index = 0; index < ComponentCount(); ++index) Components(index)->Loaded();
  if (OnCreate) Guarded([this] { OnCreate(this); });
}

void TCustomForm::BroadcastDialogKey(int key) {
  if (TWinControl* focused = FromHandle(GetFocus()); focused && focused->ParentForm() == this) {
    if (focused->DialogKey(key)) return;
  }
  std::vector<TWinControl*> pending{this};
  while (!pending.empty()) {
    TWinControl* control = pending.back();
    pending.pop_back();
    if (control != this && control->DialogKey(key)) return;
    pending.insert(pending.end(), control->children_.rbegin(), control->children_.rend());
  }
}

bool TCustomForm::IsShortCut(const MSG& message) {
  if (!menu_ || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) || message.wParam > 0xFF)
    return false;
  TShortCut shortCut = static_cast<TShortCut>(message.wParam);
  if (GetKeyState(VK_CONTROL) < 0) shortCut |= scCtrl;
  if (GetKeyState(VK_SHIFT) < 0) shortCut |= scShift;
  if (GetKeyState(VK_MENU) < 0) shortCut |= scAlt;
  // A plain or shifted key is typing; Alt with a letter opens a menu or presses a button.
  if (!(shortCut & scCtrl)) return false;
  TMenuItem* item = menu_->Items()->FindShortCut(shortCut);
  if (!item || !item->Enabled() || !item->Visible()) return false;
  if (TWinControl* focused = FromHandle(GetFocus()); focused && focused->WantsShortCut(shortCut)) return false;
  item->Click();
  return true;
}

bool TCustomForm::Command(TMessage& Message) {
  WORD id = LOWORD(Message.WParam);
  WORD code = HIWORD(Message.WParam);
  if (code == 0 && menu_) {
    if (TMenuItem* item = menu_->FindItem(id)) {
      item->Click();
      return true;
    }
  }
  // The dialog keys as the keyboard handling of the message loop reports them.
  if (code == 0 && id == IDCANCEL) {
    BroadcastDialogKey(VK_ESCAPE);
    return true;
  }
  if (code == 0 && id == IDOK) {
    BroadcastDialogKey(VK_RETURN);
    return true;
  }
  return false;
}

void TCustomForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COMMAND:
      // A control's notification is reflected to it by TWinControl::WndProc.
      if (!Message.LParam && Command(Message)) return;
      break;
    case WM_SYSCOMMAND:
      if ((Message.WParam & 0xFFF0) == SC_MINIMIZE && Application.MainForm() == this) {
        Application.Minimize();
        return;
      }
      break;
    case WM_CLOSE: Close(); return;
    case WM_DPICHANGED:
      // Moved to a monitor of another DPI: the system suggests the rectangle of the same size there.
      // Any program can send the message: a DPI no monitor has is ignored, a rectangle checked.
      if (Scaled) {
        const int dpi = HIWORD(Message.WParam);
        if (IsMonitorDpi(dpi) && IsMonitorDpi(LOWORD(Message.WParam)) && Message.LParam)
          ChangeDpi(dpi, BoundsAfterDpiChange(dpi, *reinterpret_cast<const RECT*>(Message.LParam)));
        return;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(Message.WParam) == WA_INACTIVE) {
        HWND focused = GetFocus();
        if (focused && IsChild(handle_, focused)) savedFocus_ = focused;
      } else if (!HIWORD(Message.WParam)) {
        HWND target = savedFocus_ && IsWindow(savedFocus_) && IsChild(handle_, savedFocus_)
                          ? savedFocus_
                          : GetNextDlgTabItem(handle_, nullptr, FALSE);
        SetFocus(target ? target : handle_);
      }
      return;
  }
  TWinControl::WndProc(Message);
}

}  // namespace zarvik
