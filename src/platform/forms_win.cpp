/*
 * Builds forms and controls on Win32 windows. The objects hold the wanted state, and Handle()
 * creates a window from it on first use, with those of the parents and children. Messages reach
 * OwnClassProc, which finds the control in Application.controlsByWindow_ and calls its virtual
 * WndProc; that first offers a notification to the child that sent it. Run() and ShowModal() each
 * pump messages through Application.HandleMessage. The shared map and counters have no locks, so
 * all of this belongs on one thread.
 */
#include "platform/forms_win.h"

#include <commctrl.h>

#include <algorithm>
#include <set>

#include "platform/errors.h"
#include "platform/menus_win.h"
#include "platform/text_win.h"

namespace zarvik {

// FromHandle and DestroyHandle reach into Application, so controls must not outlive it; its
// destructor first deletes the components it still owns.
TApplication Application;
TScreen Screen;

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
// Posted to the application window when it receives the focus: hands the focus on to a form once the
// activation that caused it has finished.
constexpr UINT kFocusFormMessage = WM_APP + 1;
// Above IDOK (1) and IDCANCEL (2), which TCustomForm::Command takes for the Enter and Esc keys.
constexpr int kFirstControlId = 1000;

int nextControlId = kFirstControlId;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// Registers each class name once; for a known name the procedure of the first call stays. The name
// is noted only after success, so a failed registration is tried again with the next window.
void RegisterOwnClass(const std::wstring& name, WNDPROC procedure) {
  static std::set<std::wstring> registered;
  if (registered.count(name)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = Instance();
  windowClass.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(1));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour stands in for a brush as its index plus one, so that index 0 is not taken for
  // null.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name.c_str();
  if (!RegisterClassExW(&windowClass)) throw Exception("Cannot register a window class");
  registered.insert(name);
}

bool IsMinimizeCommand(int showCommand) {
  return showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE ||
         showCommand == SW_FORCEMINIMIZE;
}

// While a modal window is up, the thread's other visible windows are disabled, so that no form of the
// program takes input and no command can run again underneath; afterwards they are enabled again and
// the activation goes back to the window that had it.
class DisabledThreadWindows {
 public:
  explicit DisabledThreadWindows(HWND modal) : active_(GetActiveWindow()), modal_(modal) {
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
    for (HWND window : windows_) EnableWindow(window, FALSE);
  }
  ~DisabledThreadWindows() { Enable(); }
  DisabledThreadWindows(const DisabledThreadWindows&) = delete;
  DisabledThreadWindows& operator=(const DisabledThreadWindows&) = delete;

  // ShowModal calls this early; the emptied list and cleared active_ leave the destructor's second
  // call nothing to do. The windows are enabled before the activation returns, so that the one
  // receiving it can take input at once.
  void Enable() {
    for (HWND window : windows_) EnableWindow(window, TRUE);
    windows_.clear();
    if (active_ && IsWindow(active_)) SetActiveWindow(active_);
    active_ = nullptr;
  }

 private:
  static BOOL CALLBACK Collect(HWND window, LPARAM self) {
    auto* disabled = reinterpret_cast<DisabledThreadWindows*>(self);
    // Windows already disabled are left out: a nested modal level must not, when it ends, enable
    // what an outer level still holds disabled.
    if (window != disabled->modal_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
      disabled->windows_.push_back(window);
    }
    return TRUE;
  }

  HWND active_;
  HWND modal_;
  std::vector<HWND> windows_;
};

}  // namespace

// ---- TComponent

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  // The owner's design flag is copied once, here; from now on the owner deletes this component
  // unless someone else does so earlier.
  if (owner_) {
    designing_ = owner_->designing_;
    owner_->components_.push_back(this);
  }
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Deletes from the back, so later components go before the earlier ones they may refer to. Each
// destructor takes its own entry out of components_, which is what ends the loop.
void TComponent::DestroyComponents() {
  // A component may destroy others it holds (a menu its items), so the list is re-read each time.
  while (!components_.empty()) delete components_.back();
}

// ---- TFont

void TFont::SetName(std::string_view name) {
  name_ = name;
  handle_.reset();
}

void TFont::SetHeight(int height) {
  height_ = height;
  handle_.reset();
}

void TFont::SetCharset(BYTE charset) {
  charset_ = charset;
  handle_.reset();
}

// Setting name, height and charset in a row drops the handle three times but creates one font, at
// the next call here. The TFont keeps ownership of the handle it returns.
HFONT TFont::Handle() {
  if (!handle_) {
    handle_.reset(CreateFontW(height_, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset_, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              Utf8ToWide(name_).c_str()));
  }
  return handle_.get();
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TComponent(AOwner), ControlId(nextControlId++) {}

// Children are not deleted here, only unlinked: those this control owns are deleted later, by
// ~TComponent, and must not reach into children_ by then.
TWinControl::~TWinControl() {
  DestroyHandle();
  for (TWinControl* child : children_) child->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Null for windows the layer has not entered in the map, such as a form's tool-tip window.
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

// The order matters: the parent's window comes first, then this one with its font and
// HandleCreated(), then the children, and last the tab order and layout, which need the children's
// windows.
void TWinControl::CreateHandle() {
  CreateParams params = GetCreateParams();
  HWND parentWindow = ParentHandle();
  // A parent created just now has created its children, this control among them.
  if (handle_) return;
  bool child = (params.style & WS_CHILD) != 0;
  // Only a child window needs a parent. For a form the handle is an owner and may be null, as it
  // is before Application.Initialize().
  if (child && !parentWindow) throw Exception("Control has no parent window");
  ownClass_ = params.ownClass;
  const std::wstring& className = params.windowClass;
  if (ownClass_) RegisterOwnClass(className, OwnClassProc);
  DWORD style = params.style | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
  // CreateWindowExW reads this argument as a control id for a child window and as a menu handle
  // for others.
  HMENU menuOrId = child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId)) : params.menu;
  HWND window = CreateWindowExW(params.exStyle, className.c_str(), Utf8ToWide(caption_).c_str(), style, left_, top_,
                                width_, height_, parentWindow, menuOrId, Instance(), this);
  if (!window) throw Exception("Cannot create a window");
  // An own-class window was entered by OwnClassProc during WM_NCCREATE, before CreateWindowExW
  // returned. A system class does not call that procedure, so its window is entered here.
  if (!ownClass_) {
    handle_ = window;
    Application.controlsByWindow_[window] = this;
  }
  ApplyFont();
  HandleCreated();
  for (TWinControl* control : children_) {
    if (!control->handle_) control->CreateHandle();
  }
  UpdateTabOrder();
  Realign();
  RegisterHint();
}

// The system would destroy child windows along with their parent, but a system-class child would
// then keep a stale handle_ and map entry, so the children are taken down one by one first.
void TWinControl::DestroyHandle() {
  for (TWinControl* child : children_) child->DestroyHandle();
  if (!handle_) return;
  HWND window = handle_;
  // An own-class control stays in the map until WM_NCDESTROY, as its WndProc still has to get
  // WM_DESTROY.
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
    // CreateHandle passed the control as creation parameter. Recording it this early lets the
    // remaining creation messages reach the virtual WndProc with a valid handle_.
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    control->handle_ = window;
    Application.controlsByWindow_[window] = control;
  } else {
    control = FromHandle(window);
  }
  // Some messages, such as WM_GETMINMAXINFO for a sizable window, come before WM_NCCREATE, when no
  // control is known yet.
  if (!control) return DefWindowProcW(window, message, wParam, lParam);
  TMessage record{message, wParam, lParam, 0};
  // The procedure is noexcept, so an exception that got out of it would end the program.
  Guarded([&] { control->WndProc(record); });
  // The last message of a window. It also comes when the system destroys the window without
  // DestroyHandle, for example together with its owner.
  if (message == WM_NCDESTROY) {
    Application.controlsByWindow_.erase(window);
    control->handle_ = nullptr;
  }
  return record.Result;
}

void TWinControl::DefaultHandler(TMessage& Message) {
  Message.Result = DefWindowProcW(handle_, Message.Msg, Message.WParam, Message.LParam);
}

// The base answer, "not used", makes Reflect leave the message to the parent's own handling.
bool TWinControl::Notified(TMessage&) { return false; }

bool TWinControl::DialogKey(int) { return false; }

// Windows sends a control's notifications to its parent window; this hands them back to the
// control they came from. True means that the control has dealt with the message and WndProc must
// stop.
bool TWinControl::Reflect(TMessage& Message) {
  TWinControl* control = nullptr;
  switch (Message.Msg) {
    case WM_COMMAND:
      // A menu command carries no window in LParam, so the lookup gives null and the form handles
      // it.
      control = FromHandle(reinterpret_cast<HWND>(Message.LParam));
      break;
    case WM_NOTIFY:
      control = FromHandle(reinterpret_cast<NMHDR*>(Message.LParam)->hwndFrom);
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      // For a menu item hwndItem holds a menu handle, not a window.
      if (item->CtlType != ODT_MENU) control = FromHandle(item->hwndItem);
      break;
    }
    default:
      return false;
  }
  if (!control || control == this || !control->Notified(Message)) return false;
  // The other two messages leave the result to Notified.
  if (Message.Msg == WM_DRAWITEM) Message.Result = TRUE;
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  if (Reflect(Message)) return;
  switch (Message.Msg) {
    case WM_CONTEXTMENU: {
      // WParam names the window that was clicked. DefWindowProcW passes the message up from child
      // to parent, so a parent can answer for a control within it.
      TWinControl* control = FromHandle(reinterpret_cast<HWND>(Message.WParam));
      if (control && control->PopupMenu) {
        control->ShowPopupMenu(Message.LParam);
        return;
      }
      break;
    }
    case WM_SIZE:
      Realign();
      break;
  }
  DefaultHandler(Message);
}

void TWinControl::ShowPopupMenu(LPARAM lParam) {
  // The halves are signed 16-bit numbers: left of the primary monitor, x = -5 arrives as 65531 and
  // the cast to short makes it -5 again.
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
  // A child window cannot exist without a parent; the stored state stays for the window created
  // under the next one.
  if (!parent_) {
    DestroyHandle();
    return;
  }
  // A negative number means not set. It is taken before the control is added: with two siblings
  // present the control gets 2. A number already set is kept on a move to another parent.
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

// The search starts at the control itself, so a form is its own parent form.
TCustomForm* TWinControl::ParentForm() {
  for (TWinControl* control = this; control; control = control->parent_) {
    if (auto* form = dynamic_cast<TCustomForm*>(control)) return form;
  }
  return nullptr;
}

RECT TWinControl::BoundsRect() const {
  // The live window counts before the fields, as the user can move or size it without their being
  // updated.
  if (!handle_) return {left_, top_, left_ + width_, top_ + height_};
  RECT bounds;
  GetWindowRect(handle_, &bounds);
  // GetParent returns the owner for a popup window, hence the style test; a top-level window's
  // bounds stay in screen coordinates. For a child, with the parent's client area at (100, 50),
  // the screen point (130, 80) becomes (30, 30).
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
  if (handle_) SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // The layout may overrule the numbers just set: an alLeft control keeps only its width, an
  // alClient control none of them.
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

// Places alLeft children first, in the order they were added, then gives alClient children the
// rest. In an area of 300 by 200, an alLeft control 80 wide gets the left 80 and an alClient
// control the remaining 220, both 200 high. Visibility is not considered.
void TWinControl::Realign() {
  if (!handle_) return;
  RECT area = AlignRect();
  // Writes the fields directly, because SetBounds would call the parent's Realign again without
  // end.
  auto place = [](TWinControl* control, int left, int top, int width, int height) {
    control->left_ = left;
    control->top_ = top;
    control->width_ = width;
    control->height_ = height;
    if (control->handle_) {
      SetWindowPos(control->handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  };
  for (TWinControl* control : children_) {
    if (control->align_ != alLeft) continue;
    place(control, area.left, area.top, control->width_, std::max(0L, area.bottom - area.top));
    area.left += control->width_;
  }
  for (TWinControl* control : children_) {
    // Several alClient children get the same rectangle and lie on top of each other.
    if (control->align_ != alClient) continue;
    place(control, area.left, area.top, std::max(0L, area.right - area.left), std::max(0L, area.bottom - area.top));
  }
}

void TWinControl::UpdateTabOrder() {
  if (!handle_) return;
  // Sorts a copy, because Realign depends on children_ keeping the order of adding. The sort is
  // stable, so equal numbers keep that order too.
  std::vector<TWinControl*> ordered = children_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
  // Keyboard navigation follows the order of the child windows.
  HWND previous = HWND_TOP;
  for (TWinControl* control : ordered) {
    if (!control->handle_) continue;
    SetWindowPos(control->handle_, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control->handle_;
  }
}

// A control has the font of its form; without a form, as for the application window, nothing is
// sent.
void TWinControl::ApplyFont() {
  TCustomForm* form = ParentForm();
  if (handle_ && form) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form->Font.Handle()), FALSE);
}

// Takes the style anew from GetCreateParams() but keeps the two bits that change while the window
// lives: a window shown since its creation stays visible whatever the new parameters say.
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
  if (!ShowHint || Hint.empty() || !handle_ || !form || form == this) return;
  std::wstring text = Utf8ToWide(Hint);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // The tool is the control's window itself, and the tool-tip subclasses it to see its mouse
  // messages, so nothing here has to relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = form->Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(handle_);
  tool.lpszText = text.data();
  SendMessageW(form->ToolTip(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// ---- TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // A form's window must not be created visible; Show() brings it up.
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
}

// Both steps must run here: once ~TWinControl begins, virtual calls no longer reach TCustomForm,
// and the messages of the destruction would miss its WndProc.
TCustomForm::~TCustomForm() {
  DestroyComponents();
  DestroyHandle();
  if (Application.mainForm_ == this) Application.mainForm_ = nullptr;
}

// SetClientSize and UpdateStyle ask for this as well, perhaps before a window exists, so it
// answers from the current properties.
TWinControl::CreateParams TCustomForm::GetCreateParams() {
  CreateParams params;
  params.windowClass = WindowClassName;
  params.ownClass = true;
  params.style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                 (BorderStyle == bsDialog ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW);
  params.exStyle = WS_EX_CONTROLPARENT | (BorderStyle == bsDialog ? WS_EX_DLGMODALFRAME : 0);
  params.menu = menu_ ? menu_->Handle() : nullptr;
  return params;
}

// Owned by the application window: no task-bar button of its own, hidden with it when it is minimized.
HWND TCustomForm::ParentHandle() { return Application.Handle(); }

HWND TCustomForm::ToolTip() {
  if (!toolTip_) {
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               Instance(), nullptr);
    // The form's font shows the Japanese hints whatever the system's tool-tip font is.
    SendMessageW(toolTip_, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Handle()), FALSE);
  }
  return toolTip_;
}

// The old menu is only detached, not deleted. Before the window exists, GetCreateParams passes the
// menu on at creation.
void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu_) menu_->form_ = nullptr;
  menu_ = menu;
  if (menu_) menu_->form_ = this;
  if (HandleAllocated()) {
    ::SetMenu(Handle(), menu_ ? menu_->Handle() : nullptr);
    DrawMenuBar(Handle());
  }
}

// Adds frame, caption and menu bar to the client size. If the frame takes 8 pixels and the top 31,
// a client of 300 by 200 gives the rectangle -8, -31, 308, 208, thus a window of 316 by 239.
void TCustomForm::SetClientSize(int width, int height) {
  CreateParams params = GetCreateParams();
  RECT bounds{0, 0, width, height};
  AdjustWindowRectEx(&bounds, params.style, menu_ != nullptr, params.exStyle);
  SetBounds(Left(), Top(), bounds.right - bounds.left, bounds.bottom - bounds.top);
}

void TCustomForm::Show(int showCommand) {
  HWND window = Handle();
  // Centred only when about to appear, so that a further Show() does not move a form already on
  // the screen. On a 1920 by 1080 screen a 320 by 240 form goes to (800, 420).
  if (Position == poScreenCenter && !IsWindowVisible(window)) {
    SetBounds((Screen.Width() - Width()) / 2, (Screen.Height() - Height()) / 2, Width(), Height());
  }
  // Set directly, as SetVisible would show the window with its own command instead of showCommand.
  TWinControl::visible_ = true;
  ShowWindow(window, showCommand);
  if (showCommand != SW_SHOWNOACTIVATE && showCommand != SW_SHOWNA) SetForegroundWindow(window);
}

void TCustomForm::Hide() {
  TWinControl::visible_ = false;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

// Ends the modal loop, the program or just the form's visibility, in this order of precedence. The
// form is not deleted, so it can be shown again.
void TCustomForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
  } else if (Application.MainForm() == this) {
    Application.Terminate();
  } else {
    Hide();
  }
}

// Returns once a message handler has set ModalResult. Handle() comes first, so that the window can
// be left out when the others are disabled.
int TCustomForm::ShowModal() {
  HWND window = Handle();
  DisabledThreadWindows others(window);
  modal_ = true;
  ModalResult = mrNone;
  Show();
  while (ModalResult == mrNone) {
    MSG message;
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      // GetMessageW has taken WM_QUIT off the queue; posting it again lets the loop underneath end
      // too.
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

// OnCreate comes last, so its handler finds the form and its components loaded. The count is read
// again each time round, which includes components that a Loaded() call adds.
void TCustomForm::AfterConstruction() {
  Loaded();
  for (int index = 0; index < ComponentCount(); ++index) Components(index)->Loaded();
  if (OnCreate) Guarded([this] { OnCreate(this); });
}

// Offers the key to the focused control first, then to the form's controls until one takes it.
void TCustomForm::BroadcastDialogKey(int key) {
  if (TWinControl* focused = FromHandle(GetFocus()); focused && focused->ParentForm() == this) {
    if (focused->DialogKey(key)) return;
  }
  // A stack gives a depth-first walk, with children pushed in reverse so that the first comes off
  // first: a form holding A, with a child C, and B asks A, C, B.
  std::vector<TWinControl*> pending{this};
  while (!pending.empty()) {
    TWinControl* control = pending.back();
    pending.pop_back();
    if (control != this && control->DialogKey(key)) return;
    pending.insert(pending.end(), control->children_.rbegin(), control->children_.rend());
  }
}

bool TCustomForm::Command(TMessage& Message) {
  WORD id = LOWORD(Message.WParam);
  WORD code = HIWORD(Message.WParam);
  // The message loop's IDOK and IDCANCEL carry code 0 just as a menu choice does; the menu is
  // asked first.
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
      // The system uses the low four bits of the command itself, so they are masked off.
      // Minimizing the main form minimizes the whole application.
      if ((Message.WParam & 0xFFF0) == SC_MINIMIZE && Application.MainForm() == this) {
        Application.Minimize();
        return;
      }
      break;
    case WM_CLOSE:
      // Not passed on, as the default handling would destroy the window.
      Close();
      return;
    case WM_ACTIVATE:
      if (LOWORD(Message.WParam) == WA_INACTIVE) {
        HWND focused = GetFocus();
        // Kept for the next activation, which uses it only if the window still exists inside this
        // form; otherwise the first tab stop gets the focus, or else the form itself.
        if (focused && IsChild(handle_, focused)) savedFocus_ = focused;
      } else if (!HIWORD(Message.WParam)) {
        HWND target = savedFocus_ && IsWindow(savedFocus_) && IsChild(handle_, savedFocus_)
                          ? savedFocus_
                          : GetNextDlgTabItem(handle_, nullptr, FALSE);
        SetFocus(target ? target : handle_);
      }
      // The default handling would set the focus to the form window and undo the choice above.
      return;
  }
  TWinControl::WndProc(Message);
}

// ---- TApplication

// The application window: a control of the layer's own class, zero size at the screen centre, whose
// messages the application handles.
class TApplication::Window : public TWinControl {
 public:
  explicit Window(TApplication& application) : TWinControl(nullptr), application_(application) {
    SetVisible(false);
    SetBounds(Screen.Width() / 2, Screen.Height() / 2, 0, 0);
  }
  void WndProc(TMessage& Message) override {
    // Bypasses TWinControl::WndProc, so this window takes no part in reflection or layout.
    if (!application_.WndProc(Message)) DefaultHandler(Message);
  }

 protected:
  CreateParams GetCreateParams() override {
    return {kApplicationClass, true, WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX};
  }
  // The system menu reduced to Restore, Minimize, separator, Close.
  void HandleCreated() override {
    HMENU systemMenu = GetSystemMenu(Handle(), FALSE);
    DeleteMenu(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(systemMenu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(systemMenu, SC_MOVE, MF_BYCOMMAND);
    // Some systems add entries of their own after Close.
    for (int count = GetMenuItemCount(systemMenu); count > 0 && GetMenuItemID(systemMenu, count - 1) != SC_CLOSE;
         --count) {
      DeleteMenu(systemMenu, static_cast<UINT>(count - 1), MF_BYPOSITION);
    }
  }

 private:
  TApplication& application_;
};

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // The forms go before the window that owns theirs, which would otherwise take their windows down
  // with it.
  DestroyForms();
  window_.reset();
}

// Unlike TWinControl::Handle(), this does not create a window: it gives null until Initialize()
// has run.
HWND TApplication::Handle() const { return window_ && window_->HandleAllocated() ? window_->Handle() : nullptr; }

void TApplication::Initialize() {
  if (window_) return;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  auto window = std::make_unique<Window>(*this);
  window->SetCaption(title_);
  // Stored before the window is created, because the creation messages already come to
  // TApplication::WndProc, which looks the window up through window_.
  window_ = std::move(window);
  try {
    window_->Handle();
  } catch (...) {
    // Back to the state before the call, so that Initialize() can be tried again.
    window_.reset();
    throw;
  }
}

std::string TApplication::Title() const {
  HWND window = Handle();
  if (!window) return title_;
  wchar_t text[256];
  // Room for 255 characters and the terminator; a longer title is cut.
  int length = GetWindowTextW(window, text, 256);
  return WideToUtf8(std::wstring_view(text, static_cast<std::size_t>(std::max(length, 0))));
}

void TApplication::SetTitle(std::string_view title) {
  title_ = title;
  if (window_) window_->SetCaption(title_);
}

// The first form to finish AfterConstruction() becomes the main form and gets its window at once;
// a later one waits until its handle is asked for.
void TApplication::FormConstructed(TCustomForm* form) {
  form->AfterConstruction();
  if (!mainForm_) {
    form->Handle();
    mainForm_ = form;
  }
}

void TApplication::Run() {
  terminated_ = false;
  if (mainForm_) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    int showCommand = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    ShowWindow(Handle(), SW_SHOWNA);
    // The form is shown normally first, since it is the application window that gets minimized and
    // takes the form along.
    if (IsMinimizeCommand(showCommand)) {
      mainForm_->Show(SW_SHOWNORMAL);
      Minimize();
    } else {
      mainForm_->Show(showCommand == SW_SHOWDEFAULT ? SW_SHOWNORMAL : showCommand);
    }
  }
  MSG message;
  // The flag ends the loop even when a nested loop has already taken WM_QUIT.
  while (!terminated_) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    HandleMessage(message);
  }
  terminated_ = true;
}

// The flag stops Run(); the posted message wakes a loop that is waiting in GetMessageW, a modal
// one included.
void TApplication::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    HandleMessage(message);
  }
}

void TApplication::HandleMessage(MSG& message) {
  // GA_ROOT follows parents, not owners, so a control leads to its form. Without a form at the
  // root there is no dialog handling.
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  auto* form = dynamic_cast<TCustomForm*>(TWinControl::FromHandle(root));
  bool keyboardRules = form != nullptr;
  // A bare letter stays with the focused control: the dialog handling would take it for a mnemonic and
  // press the button with that letter.
  if (message.message == WM_CHAR) keyboardRules = false;
  // Esc presses the Cancel button only without Shift, Ctrl or Alt.
  if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
      (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)) {
    keyboardRules = false;
  }
  // On success the message has already been translated and dispatched, so it must not go out a
  // second time.
  if (keyboardRules && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// The animation is a system-wide setting, so it is put back if it was on. The final 0 keeps the
// change out of the user's profile. If the query fails, iMinAnimate stays 0 and the setting is not
// touched.
void TApplication::ShowWindowNoAnimate(HWND window, int showCommand) {
  ANIMATIONINFO animation{sizeof(animation), 0};
  SystemParametersInfoW(SPI_GETANIMATION, sizeof(animation), &animation, 0);
  bool animated = animation.iMinAnimate != 0;
  if (animated) {
    animation.iMinAnimate = 0;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof(animation), &animation, 0);
  }
  ShowWindow(window, showCommand);
  if (animated) {
    animation.iMinAnimate = 1;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof(animation), &animation, 0);
  }
}

void TApplication::Minimize() {
  // OnMinimize is thus called once per minimizing, not for a repeated request.
  if (IsIconic(Handle())) return;
  NormalizeTopMosts();
  SetActiveWindow(Handle());
  ShowWindowNoAnimate(Handle(), SW_MINIMIZE);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (!IsIconic(Handle())) return;
  SetActiveWindow(Handle());
  ShowWindowNoAnimate(Handle(), SW_RESTORE);
  RestoreTopMosts();
}

void TApplication::NormalizeTopMosts() {
  // A filled list comes from an earlier call not yet undone by RestoreTopMosts(); it is kept, so
  // that no window is entered twice.
  if (!topMosts_.empty()) return;
  struct Search {
    HWND application;
    std::vector<HWND>* found;
  } search{Handle(), &topMosts_};
  // The windows are collected first and changed afterwards, so the stacking order stays put during
  // the enumeration. The callback is a plain function pointer, so its data travels through LPARAM.
  EnumWindows(
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        if (window != search->application && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
            IsWindowVisible(window) && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
          search->found->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  for (HWND window : topMosts_) {
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TApplication::RestoreTopMosts() {
  for (HWND window : topMosts_) {
    // A window may have been destroyed since it was noted.
    if (IsWindow(window)) {
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  topMosts_.clear();
}

void TApplication::ShowException(std::string_view message) {
  std::wstring text = Utf8ToWide(ErrorBoxText(message));
  std::wstring caption = Utf8ToWide(Title());
  // The box disables its owner, the application window, itself; the forms it leaves to its caller.
  DisabledThreadWindows forms(Handle());
  MessageBoxW(Handle(), text.c_str(), caption.c_str(), MB_ICONSTOP | MB_OK);
}

// Call this only inside a catch block: the bare throw raises the current exception again to find
// its type, and without one it would end the program.
void TApplication::HandleException() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& error) {
      ShowException(error.what());
    } catch (...) {
      ShowException("Unknown error");
    }
  } catch (...) {
    // The error box itself failed (out of memory): there is nothing left to tell the user with.
  }
}

void TApplication::DestroyForms() {
  DestroyComponents();
  // Needed for a main form that Application does not own; an owned one has cleared this in its
  // destructor.
  mainForm_ = nullptr;
}

// True means dealt with, with the result left at 0; false sends the message on to the default
// handling.
bool TApplication::WndProc(TMessage& Message) {
  HWND window = Handle();
  switch (Message.Msg) {
    case WM_SYSCOMMAND:
      switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return true;
        case SC_RESTORE:
          Restore();
          return true;
        case SC_CLOSE:
          if (mainForm_) mainForm_->Close();
          return true;
      }
      break;
    case WM_CLOSE:
      if (mainForm_) mainForm_->Close();
      return true;
    case WM_SIZE:
      // The forms, owned windows, go and come back with the application window.
      if (Message.WParam == SIZE_MINIMIZED) ShowOwnedPopups(window, FALSE);
      if (Message.WParam == SIZE_RESTORED) ShowOwnedPopups(window, TRUE);
      break;
    case WM_SETFOCUS:
      PostMessageW(window, kFocusFormMessage, 0, 0);
      return true;
    case kFocusFormMessage: {
      // The message was posted, so meanwhile the window may have been minimized or the focus may
      // have moved on.
      if (IsIconic(window) || GetFocus() != window) return true;
      TCustomForm* target = mainForm_;
      for (int index = 0; index < ComponentCount(); ++index) {
        auto* form = dynamic_cast<TCustomForm*>(Components(index));
        // The last modal form in construction order wins: if B, constructed after A, is modal on
        // top of A, B is activated, as A and the main form are disabled.
        if (form && form->Modal()) target = form;
      }
      if (target && target->HandleAllocated() && IsWindowVisible(target->Handle()) &&
          IsWindowEnabled(target->Handle())) {
        // The form's WM_ACTIVATE handling then gives the focus to the control that last had it.
        SetActiveWindow(target->Handle());
      }
      return true;
    }
  }
  return false;
}

// ---- TScreen

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

// Measures the primary monitor, afresh on each call, so a changed resolution counts at once.
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace zarvik
