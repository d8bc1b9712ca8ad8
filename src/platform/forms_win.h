#pragma once
// The form layer: the part of a form and control library that the program's windows are built on.
//
//   TComponent       ownership: a component owns the components created with it as owner and destroys
//                    them in the reverse order of their creation; the designing state; Loaded(), called
//                    once the owner's stored description has been built.
//   TMessage, MakeObjectInstance, FreeObjectInstance
//                    turn a method into a window procedure, so a component can hook a window
//                    (SetWindowLongPtrW / CallWindowProcW) and see its messages as message records.
//   TWinControl      a control with a window: parent, bounds, alignment, tab order, the parent form's
//                    font, hint, pop-up menu; the window is created on demand.
//   TCustomForm, TForm
//                    a top-level window owned by the application window: caption, position, font, main
//                    menu, Close, ShowModal/ModalResult, and WndProc, its own message handling, which a
//                    component may call directly to deliver a message past every hook.
//   TApplication     `Application`: the zero-size application window (a control of the layer's own class)
//                    that bears the title and the task-bar button, CreateForm, the main form, Run with the
//                    keyboard rules of the forms, Minimize, and the error box to which every boundary hands
//                    its exceptions through Guarded.
//   TScreen          `Screen`: the size of the screen.
// Each class is defined in a file of its own: component_win.cpp, object_instance_win.cpp, font_win.cpp,
// win_control_win.cpp, custom_form_win.cpp, application_win.cpp (TApplication and TScreen).
// Controls are in controls_win.h, menus in menus_win.h, file dialogs in dialogs_win.h.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/handles_win.h"

namespace zarvik {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  // A component created under an owner in the designing state is designing too.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

  bool Designing() const { return designing_; }
  void SetDesigning(bool designing) { designing_ = designing; }

  // Called on every component of a form once the form's stored description has been built.
  virtual void Loaded() {}

  // Destroys the owned components, the last created first.
  void DestroyComponents();

  std::string Name;

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool designing_ = false;
};

// A window message as a hook or a form's own handling sees it; Result is what the window procedure returns.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

using TWndMethod = std::function<void(TMessage& Message)>;

// A window procedure that hands every message to the method. Exceptions stop there and go to the error box.
// The procedures come from a fixed pool; when it is exhausted this throws Exception.
WNDPROC MakeObjectInstance(TWndMethod method);
// Gives the procedure back to the pool; safe while the procedure is running its method.
void FreeObjectInstance(WNDPROC instance);

// The height is the character height in pixels at 96 DPI (negative, as the system takes it), which fixes
// the point size: -15 is 11.25 points. The handle is made for the DPI the font is set to, so that the
// text keeps its point size on every monitor.
class TFont {
 public:
  void SetName(std::string_view name);
  void SetHeight(int height);
  void SetCharset(BYTE charset);
  void SetPixelsPerInch(int dpi);
  const std::string& Name() const { return name_; }
  int Height() const { return height_; }
  BYTE Charset() const { return charset_; }
  HFONT Handle();

 private:
  std::string name_ = "MS Shell Dlg";
  int height_ = -11;
  BYTE charset_ = DEFAULT_CHARSET;
  int pixelsPerInch_ = 96;
  UniqueFont handle_;
};

enum TAlign { alNone, alLeft, alClient };

class TCustomForm;
class TPopupMenu;

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The control's window, created with its parent's on first use.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void DestroyHandle();

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  TCustomForm* ParentForm();
  const TCustomForm* ParentForm() const;

  // The bounds in pixels, in the parent's client coordinates (a form's on the screen): read from the
  // window once it exists, else those it will be created with.
  int Left() const { return BoundsRect().left; }
  int Top() const { return BoundsRect().top; }
  int Width() const { return BoundsRect().right - BoundsRect().left; }
  int Height() const { return BoundsRect().bottom - BoundsRect().top; }
  RECT BoundsRect() const;
  // The bounds of the design, in pixels at 96 DPI; the window has them scaled to its form's DPI (a form's
  // own position is on the screen and not scaled).
  virtual void SetBounds(int left, int top, int width, int height);
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  // A length of the design in this control's pixels: scaled to its form's DPI.
  int ScalePixels(int designPixels) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int tabOrder);

  // UTF-8; "&" marks the mnemonic where the control shows one.
  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(std::string_view caption);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The hint is shown as a tool tip when ShowHint is set.
  std::string Hint;
  bool ShowHint = false;
  // Opened by a right-click on the control.
  TPopupMenu* PopupMenu = nullptr;

  // The message handling of the layer's own window classes (forms, panels): what is not handled here
  // goes to the default window procedure.
  virtual void WndProc(TMessage& Message);

  // The control whose window this is, or null.
  static TWinControl* FromHandle(HWND window);

 protected:
  struct CreateParams {
    std::wstring windowClass;
    bool ownClass = false;  // a class of the layer's own, registered on first use, handled by WndProc
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    HMENU menu = nullptr;  // a top-level window's menu bar; a child's identifier is ControlId
  };
  virtual CreateParams GetCreateParams();
  // Runs once the window exists: the control hands its settings to the window.
  virtual void HandleCreated() {}
  // The size the window takes, in pixels: the design's, scaled; a control that sizes itself to its
  // content says so here.
  virtual SIZE ScaledSize() const;
  // The form's DPI changed from oldDpi: the control takes its font and its bounds anew (an aligned one
  // is placed by its parent's alignment afterwards).
  virtual void DpiChanged(int oldDpi);
  // Moves the window to the bounds of the design at its form's DPI.
  void ApplyBounds();
  // A notification this control sent to its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM); true when handled.
  virtual bool Notified(TMessage& Message);
  // Hands a child control's notification to that control's Notified; true when it handled it.
  bool Reflect(TMessage& Message);
  // The area in which aligned children are laid out, in client coordinates.
  virtual RECT AlignRect();
  void DefaultHandler(TMessage& Message);
  void Realign();
  // Realign on this control and every control inside it, the outer first.
  void RealignAll();
  void UpdateTabOrder();
  void ApplyFont();
  // The parent window; a form's is the application window, its owner.
  virtual HWND ParentHandle();
  // Applies changed style bits to an existing window.
  void UpdateStyle();
  // A key the form offers its controls when the focused control does not take it (Enter, Esc).
  virtual bool DialogKey(int key);
  int ControlId = 0;  // assigned unique at construction; a control may choose a fixed one

 private:
  friend class TCustomForm;
  static LRESULT CALLBACK OwnClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  void CreateHandle();
  void RegisterHint();
  void ShowPopupMenu(LPARAM lParam);
  // The bounds in pixels the window is to have, from the design.
  RECT ScaledBounds() const;

  HWND handle_ = nullptr;
  bool ownClass_ = false;
  TWinControl* parent_ = nullptr;
  std::vector<TWinControl*> children_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  int tabOrder_ = -1;
  bool visible_ = true;
  bool enabled_ = true;
};

enum TPosition { poDesigned, poScreenCenter };
enum TFormBorderStyle { bsSizeable, bsDialog };

constexpr int mrNone = 0;
constexpr int mrOk = IDOK;
constexpr int mrCancel = IDCANCEL;

class TMainMenu;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  // Destroys the components first, so hooks on the window come off before the window goes.
  ~TCustomForm() override;

  TFont Font;
  TPosition Position = poDesigned;
  TFormBorderStyle BorderStyle = bsSizeable;
  // The layout and the font, designed at 96 DPI, follow the DPI of the form's monitor; when false they
  // stay in pixels as designed.
  bool Scaled = true;
  TNotifyEvent OnCreate;
  int ModalResult = mrNone;

  // The DPI of the form's monitor: the system DPI until the window exists, then the window's own, kept up
  // to date when the window moves to a monitor of another DPI.
  int PixelsPerInch() const { return pixelsPerInch_; }

  // The outer size of the design.
  void SetBounds(int left, int top, int width, int height) override;
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  // The size of the client area in the design: the window's size follows from it and the frame at the
  // form's DPI.
  void SetClientSize(int width, int height);

  void Show(int showCommand = SW_SHOWNORMAL);
  void Hide();
  // The close operation: a modal form ends its showing with mrCancel, the main form ends the application,
  // any other form hides.
  void Close();
  // Shows the form modally, the application's other windows disabled, until ModalResult is set.
  int ShowModal();
  bool Modal() const { return modal_; }

  // Loaded() on the form and then on every component in creation order, then OnCreate; an error in
  // OnCreate goes to the error box and creation goes on. CreateForm calls it after the constructor.
  void AfterConstruction();

  void WndProc(TMessage& Message) override;

 protected:
  CreateParams GetCreateParams() override;
  HWND ParentHandle() override;
  void HandleCreated() override;
  SIZE ScaledSize() const override;
  // The name of the form's window class: the form's class name.
  std::wstring WindowClassName = L"TForm";

 private:
  friend class TWinControl;
  friend class TApplication;
  friend class TMainMenu;
  // A menu command or a dialog key the message loop reported; true when handled.
  bool Command(TMessage& Message);
  // Offers the key to the focused control, then to every control of the form.
  void BroadcastDialogKey(int key);
  HWND ToolTip();
  // Takes the font, the layout and the icons of the DPI, and the window the bounds given in pixels; every
  // control is placed once.
  void ChangeDpi(int dpi, const RECT& bounds);
  DWORD FrameStyle() const;
  DWORD FrameExStyle() const;
  // The program's icon on the window's title bar and its task switcher, at the sizes of the form's DPI.
  void UpdateIcons();
  TMainMenu* menu_ = nullptr;
  int pixelsPerInch_;
  bool clientSized_ = false;
  UniqueIcon bigIcon_, smallIcon_;
  bool modal_ = false;
  HWND savedFocus_ = nullptr;
  HWND toolTip_ = nullptr;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Registers the window classes and creates the application window; once, before anything else.
  void Initialize();
  // The application window.
  HWND Handle() const;

  // UTF-8, kept as the text of the application window and read back from it.
  std::string Title() const;
  void SetTitle(std::string_view title);

  // Sets the reference, constructs the form (its components in stored order) with the application as
  // owner and the further arguments, then Loaded and OnCreate; the first form created becomes the main form.
  template <class T, class... Arguments>
  void CreateForm(T*& reference, Arguments&&... arguments);
  TCustomForm* MainForm() const { return mainForm_; }
  bool MainFormSet() const { return mainForm_ != nullptr; }

  // Shows the main form in the show state the program was started with and handles messages until the
  // main form has been closed.
  void Run();
  void Terminate();
  // Handles the messages waiting in the queue.
  void ProcessMessages();
  // The keyboard rules of the forms, then the ordinary dispatch.
  void HandleMessage(MSG& message);

  void Minimize();
  void Restore();
  // Takes the thread's top-most windows out of the top-most layer, and puts them back.
  void NormalizeTopMosts();
  void RestoreTopMosts();
  TNotifyEvent OnMinimize;

  // The error box: the message (with "." appended where needed) in a stop box owned by the application
  // window, captioned with the title. It is modal to every form, as a modal form is.
  void ShowException(std::string_view message);
  // In a catch block: shows the exception being handled.
  void HandleException() noexcept;

  // Destroys the forms, the last created first.
  void DestroyForms();

 private:
  class Window;
  // The application window's own handling: false for what goes to the default window procedure.
  bool WndProc(TMessage& Message);
  void FormConstructed(TCustomForm* form);
  static void ShowWindowNoAnimate(HWND window, int showCommand);

  friend class TCustomForm;
  friend class TWinControl;
  // The controls by window. A map of the process's own rather than a window property, which under some
  // systems costs a round trip to a server on every message. A member, so that it outlives the forms
  // that ~TApplication destroys.
  std::unordered_map<HWND, TWinControl*> controlsByWindow_;
  std::unique_ptr<Window> window_;
  std::string title_;
  TCustomForm* mainForm_ = nullptr;
  std::vector<HWND> topMosts_;
  bool terminated_ = false;
};

extern TApplication Application;

// The one boundary between the program and the window system: every window procedure, hook, callback
// and the entry run their work through it. An exception stops here and goes to the error box; true
// when the call ended normally.
template <class Call>
bool Guarded(Call&& call) noexcept {
  try {
    call();
    return true;
  } catch (...) {
    Application.HandleException();
    return false;
  }
}

class TScreen {
 public:
  int Width() const;
  int Height() const;
};

extern TScreen Screen;

template <class T, class... Arguments>
void TApplication::CreateForm(T*& reference, Arguments&&... arguments) {
  // The program-wide reference is set before the form's construction begins, as the form's own
  // components and handlers may reach the form through it.
  void* storage = ::operator new(sizeof(T));
  reference = static_cast<T*>(storage);
  T* form = nullptr;
  try {
    form = new (storage) T(this, std::forward<Arguments>(arguments)...);
  } catch (...) {
    reference = nullptr;
    ::operator delete(storage);
    throw;
  }
  FormConstructed(form);
}

}  // namespace zarvik
