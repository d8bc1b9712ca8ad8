#pragma once
// A control of the form layer: TEdit, a one-line edit field. Implemented in controls_win.cpp.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "forms/application_win.h"

namespace zarvik {

// A key pressed in a control; true when the handler took it, and the control then does nothing with it.
using TKeyEvent = std::function<bool(TObject* Sender, WORD key)>;

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  ~TEdit() override;

  // UTF-16, as the field holds it; setting it runs OnChange as typing does.
  std::u16string Text();
  void SetText(std::u16string_view text);
  // The cue shown in grey while the field is empty, also when it has the focus.
  void SetTextHint(std::string_view hint);
  // Runs after every change of the text.
  TNotifyEvent OnChange;
  // Runs when the field takes the focus.
  TNotifyEvent OnEnter;
  // Runs for each key pressed while the field has the focus, before the field takes it; Esc and Enter,
  // which the form's keyboard handling takes as dialog keys, come here too.
  TKeyEvent OnKeyDown;

 protected:
  CreateParams GetCreateParams() override;
  void HandleCreated() override;
  bool Notified(TMessage& Message) override;
  bool DialogKey(int key) override;
  // The editing shortcuts (Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+A, Ctrl+Z) act on the field's own text.
  bool WantsShortCut(WORD shortCut) override;

 private:
  static LRESULT CALLBACK KeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR self) noexcept;
  std::string textHint_;
};

}  // namespace zarvik
