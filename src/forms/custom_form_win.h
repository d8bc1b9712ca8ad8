#pragma once
// TCustomForm, TForm: a top-level window owned by the application window: caption, position, font,
// main menu, Close, ShowModal/ModalResult, and WndProc, its own message handling, which a component may
// call directly to deliver a message past every hook.
#include <windows.h>

#include <string>

#include "forms/font_win.h"
#include "forms/win_control_win.h"

namespace zarvik {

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
  // Centred on the screen, the window is made where Show puts it.
  RECT CreationBounds() override;
  // The name of the form's window class: the form's class name.
  std::wstring WindowClassName = L"TForm";

 private:
  friend class TWinControl;
  friend class TApplication;
  friend class TMainMenu;
  // A key pressed with Ctrl or Alt in the form that is the shortcut of an item of its menu, and that the
  // focused control does not keep for itself: clicks the item; true when it did.
  bool IsShortCut(const MSG& message);
  // A menu command or a dialog key the message loop reported; true when handled.
  bool Command(TMessage& Message);
  // Offers the key to the focused control, then to every control of the form.
  void BroadcastDialogKey(int key);
  // The tool tip that shows the controls' hints: made on the first mouse message to the form's windows,
  // the hint of every control made so far given to it; a control made later gives its own.
  void MakeToolTip();
  // The rectangle of a window of this size centred on the screen: cut to the work area of the monitor and
  // moved into it; its corner becomes the form's position.
  RECT Centre(HMONITOR monitor, int width, int height);
  // Takes the font, the layout and the icons of the DPI, and the window the bounds given in pixels; every
  // control is placed once.
  void ChangeDpi(int dpi, const RECT& bounds);
  RECT BoundsAfterDpiChange(int dpi, const RECT& suggested);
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

}  // namespace zarvik
