#pragma once
// SysCtrls: TAnimateForm, placed on the application's main form. Minimizing the form by its own
// command first moves the application window onto the form's rectangle, under the form's caption, and
// then minimizes it with the system animation left on, so that the animation runs from where the form
// is; restoring from the task bar parks the application window at zero size again. Both play the
// system sounds of these events.
#include <windows.h>
#include <mmsystem.h>

#include <optional>

#include "forms/application_win.h"
#include "forms/window_hook_win.h"
#include "platform/errors.h"
#include "platform/lazy_function_win.h"

namespace zarvik {

// A function that plays a sound the way PlaySoundA does.
using TPlaySound = BOOL(WINAPI*)(LPCSTR sound, HMODULE module, DWORD flags);

class EAnimateFormError : public Exception {
 public:
  using Exception::Exception;
};

class TAnimateForm : public TComponent {
 public:
  // Hooks the owner form's window and the application window. Throws EAnimateFormError when the owner
  // is not a form, or (unless designing) when a main form is set already: the owner must be the first.
  explicit TAnimateForm(TComponent* AOwner);

  // How the system sounds are played: null for PlaySoundA of winmm, loaded on the first sound rather
  // than at start-up. A test may put a function of its own here to see which sounds play, and how.
  TPlaySound SoundPlayer = nullptr;

 private:
  // Returns at once; an alias without a configured sound plays nothing, not even the default sound.
  void PlaySystemSound(const char* alias);
  void FormHookProc(TMessage& Message);
  void AppHookProc(TMessage& Message);
  TCustomForm* OwnerForm() const;

  // The hooks come off with the component: components on one window must go in the reverse order of
  // their creation.
  std::optional<TWindowHook> formHook_;
  std::optional<TWindowHook> appHook_;
  // Without the sound library nothing is played.
  LazyFunction<decltype(PlaySoundA)> playSound_{L"winmm.dll", "PlaySoundA"};
};

}  // namespace zarvik
