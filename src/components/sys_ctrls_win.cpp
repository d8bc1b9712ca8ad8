#include "components/sys_ctrls_win.h"

#include <string>

namespace zarvik {

TAnimateForm::TAnimateForm(TComponent* AOwner) : TComponent(AOwner) {
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  if (!form) throw EAnimateFormError("Owner must be a form");
  if (Designing()) return;
  if (Application.MainFormSet()) throw EAnimateFormError("AnimateForm muse be placed in a main form");
  formHook_.emplace(form->Handle(), [this](TMessage& Message) { FormHookProc(Message); });
  appHook_.emplace(Application.Handle(), [this](TMessage& Message) { AppHookProc(Message); });
}

void TAnimateForm::PlaySystemSound(const char* alias) {
  TPlaySound play = SoundPlayer ? SoundPlayer : playSound_.Get();
  if (play) play(alias, nullptr, SND_ALIAS | SND_NODEFAULT | SND_ASYNC);
}

TCustomForm* TAnimateForm::OwnerForm() const { return static_cast<TCustomForm*>(Owner()); }

void TAnimateForm::FormHookProc(TMessage& Message) {
  // Exactly SC_MINIMIZE: a command that differs in the low four bits goes the platform's way.
  if (Message.Msg != WM_SYSCOMMAND || Message.WParam != SC_MINIMIZE) {
    formHook_->PassOn(Message);
    return;
  }
  // The platform's own minimize would switch the animation off and minimize the zero-size window
  // where it is parked; here it runs from the form's rectangle, under the form's caption.
  TCustomForm* form = OwnerForm();
  HWND application = Application.Handle();
  std::string title = Application.Title();
  Application.SetTitle(form->Caption());
  Application.NormalizeTopMosts();
  SetActiveWindow(application);
  MoveWindow(application, form->Left(), form->Top(), form->Width(), form->Height(), TRUE);
  PlaySystemSound("Minimize");
  ShowWindow(application, SW_MINIMIZE);
  Application.SetTitle(title);
  if (Application.OnMinimize) Application.OnMinimize(&Application);
}

void TAnimateForm::AppHookProc(TMessage& Message) {
  HWND application = Application.Handle();
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
  } else if (Message.Msg == WM_SYSCOMMAND && Message.WParam == SC_RESTORE) {
    PlaySystemSound("RestoreUp");
    SetActiveWindow(application);
    ShowWindow(application, SW_RESTORE);
    // Back to zero size at the screen centre, where the application keeps its window.
    MoveWindow(application, Screen.Width() / 2, Screen.Height() / 2, 0, 0, FALSE);
    Message.Result = 1;
  } else if (Message.Msg == WM_SYSCOMMAND && Message.WParam == SC_MINIMIZE) {
    PlaySystemSound("Minimize");
    // Straight to the form's own handling, past every hook: the platform's standard minimize, unanimated.
    TMessage minimize{WM_SYSCOMMAND, SC_MINIMIZE, 0, 0};
    OwnerForm()->WndProc(minimize);
  } else {
    appHook_->PassOn(Message);
  }
}

}  // namespace zarvik
