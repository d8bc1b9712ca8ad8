#pragma once
// A control of the form layer: TButton and TBitBtn. Implemented in controls_win.cpp.
#include <windows.h>

#include "forms/application_win.h"

namespace zarvik {

enum TBitBtnKind { bkCustom, bkCancel };

// A push button; Enter presses it when focused, and Esc when Cancel is set.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  bool Default = false;
  bool Cancel = false;
  // Set on the button's form when the button is pressed.
  int ModalResult = mrNone;
  TNotifyEvent OnClick;
  // Presses the button: sets the form's modal result, then runs OnClick.
  virtual void Click();

 protected:
  CreateParams GetCreateParams() override;
  bool Notified(TMessage& Message) override;
  bool DialogKey(int key) override;
};

// A button that can show a glyph left of its caption.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* AOwner);
  TBitBtnKind Kind() const { return kind_; }
  // bkCancel: Cancel, ModalResult mrCancel, the identifier IDCANCEL and a red cross as the glyph.
  void SetKind(TBitBtnKind kind);

 protected:
  CreateParams GetCreateParams() override;
  bool Notified(TMessage& Message) override;

 private:
  void DrawButton(const DRAWITEMSTRUCT& item);
  TBitBtnKind kind_ = bkCustom;
};

}  // namespace zarvik
