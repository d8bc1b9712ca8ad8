#pragma once
// TApplication, `Application`: the zero-size application window (a control of the layer's own class)
// that bears the title and the task-bar button, CreateForm, the main form, Run with the keyboard rules of
// the forms, Minimize, and the error box to which every boundary hands its exceptions through Guarded.
// TScreen, `Screen`: the size of the screen.
#include <windows.h>

#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "forms/custom_form_win.h"
#include "platform/boundary_win.h"

namespace zarvik {

class TTimer;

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
  // Registers a window class of the layer's own on its first use.
  // A top-level window's class carries the program's icon at the system's sizes, large and small (given
  // both, the system makes no small copy of its own); a child's shows none and carries none.
  void RegisterOwnClass(const std::wstring& name, WNDPROC procedure, bool topLevel);
  static void ShowWindowNoAnimate(HWND window, int showCommand);

  friend class TCustomForm;
  friend class TWinControl;
  // The controls by window. A map of the process's own rather than a window property, which under some
  // systems costs a round trip to a server on every message. A member, so that it outlives the forms
  // that ~TApplication destroys.
  std::unordered_map<HWND, TWinControl*> controlsByWindow_;
  std::set<std::wstring> registeredClasses_;
  // A thread timer has no window to carry its owner: the ids lead back to the components.
  friend class TTimer;
  std::unordered_map<UINT_PTR, TTimer*> timersById_;
  std::unique_ptr<Window> window_;
  std::string title_;
  TCustomForm* mainForm_ = nullptr;
  std::vector<HWND> topMosts_;
  bool terminated_ = false;
  bool preparingErrorBox_ = false;
};

extern TApplication Application;

// The boundary of the program's own windows and hooks: an exception stops here and goes to the error
// box; true when the call ended normally.
inline void HandleApplicationException() noexcept { Application.HandleException(); }
template <class Call>
bool Guarded(Call&& call) noexcept {
  return GuardedBy(HandleApplicationException, std::forward<Call>(call));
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
