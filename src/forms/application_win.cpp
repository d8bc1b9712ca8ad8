#include "forms/application_win.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "forms/forms_internal_win.h"
#include "platform/errors.h"
#include "platform/text_win.h"

namespace zarvik {

TApplication Application;
TScreen Screen;

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
// Posted to the application window when it receives the focus: hands the focus on to a form once the
// activation that caused it has finished.
constexpr UINT kFocusFormMessage = WM_APP + 1;

bool IsMinimizeCommand(int showCommand) {
  return showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE ||
         showCommand == SW_FORCEMINIMIZE;
}

}  // namespace

// The application window: a control of the layer's own class, zero size at the screen centre, whose
// messages the application handles.
class TApplication::Window : public TWinControl {
 public:
  explicit Window(TApplication& application) : TWinControl(nullptr), application_(application) {
    SetVisible(false);
    SetBounds(Screen.Width() / 2, Screen.Height() / 2, 0, 0);
  }
  void WndProc(TMessage& Message) override {
    if (!application_.WndProc(Message)) DefaultHandler(Message);
  }

 protected:
  CreateParams GetCreateParams() override {
    return {kApplicationClass, true, WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX};
  }
  // The system menu reduced to Restore, Minimize, separator, Close.
  void HandleCreated() override {
    // FALSE gives this window's own copy of the menu, so the deletions touch no other window.
    HMENU systemMenu = GetSystemMenu(Handle(), FALSE);
    DeleteMenu(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(systemMenu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(systemMenu, SC_MOVE, MF_BYCOMMAND);
    // Some systems add entries of their own after Close.
    for (int count = GetMenuItemCount(systemMenu); count > 0 && GetMenuItemID(systemMenu, count - 1) != SC_CLOSE;
         --count) {
      // Working back from the end keeps the lower positions valid. With Close at 3 and six
      // entries, 5 and 4 go and the loop stops at Close.
      DeleteMenu(systemMenu, static_cast<UINT>(count - 1), MF_BYPOSITION);
    }
  }

 private:
  TApplication& application_;
};

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // The forms go while the application window still exists, as their handlers may ask for
  // Handle().
  DestroyForms();
  window_.reset();
}

void TApplication::RegisterOwnClass(const std::wstring& name, WNDPROC procedure, bool topLevel) {
  if (registeredClasses_.count(name)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ProgramInstance();
  if (topLevel) {
    auto icon = [](int widthMetric, int heightMetric) {
      return static_cast<HICON>(LoadImageW(ProgramInstance(), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                           GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
    };
    windowClass.hIcon = icon(SM_CXICON, SM_CYICON);
    windowClass.hIconSm = icon(SM_CXSMICON, SM_CYSMICON);
  }
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name.c_str();
  if (!RegisterClassExW(&windowClass)) throw Exception("Cannot register a window class");
  registeredClasses_.insert(name);
}

// Null until the window exists. HandleAllocated is asked first because the control's Handle()
// creates the window, as Initialize relies on.
HWND TApplication::Handle() const { return window_ && window_->HandleAllocated() ? window_->Handle() : nullptr; }

void TApplication::Initialize() {
  if (window_) return;
  // The classes of the controls the forms make: the list view with its header, and the tool tip. The
  // buttons, edit fields and labels are the system's own classes, which the manifest's version of the
  // common controls takes over without being asked.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  auto window = std::make_unique<Window>(*this);
  window->SetCaption(title_);
  window_ = std::move(window);
  try {
    window_->Handle();
  } catch (...) {
    window_.reset();
    throw;
  }
}

std::string TApplication::Title() const {
  HWND window = Handle();
  if (!window) return title_;
  wchar_t text[256];
  // The buffer takes 255 UTF-16 units and the terminating null; a length of 0 gives an empty
  // title.
  int length = GetWindowTextW(window, text, 256);
  return WideToUtf8(std::wstring_view(text, static_cast<std::size_t>(std::max(length, 0))));
}

void TApplication::SetTitle(std::string_view title) {
  // Kept here as well, for a title set before Initialize and for Title() while there is no window.
  title_ = title;
  if (window_) window_->SetCaption(title_);
}

void TApplication::FormConstructed(TCustomForm* form) {
  form->AfterConstruction();
  // MainFormSet() is still false while the first form is constructed and loaded. TSystemMenu and
  // TAnimateForm test it in their constructors to tell that form from later ones.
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
    if (IsMinimizeCommand(showCommand)) {
      // The form must be visible before the application window is minimized: ShowOwnedPopups
      // brings back only windows that it hid itself.
      mainForm_->Show(SW_SHOWNORMAL);
      Minimize();
    } else {
      // SW_SHOWDEFAULT would send ShowWindow back to the start-up information just read, so it is
      // replaced by a definite state.
      mainForm_->Show(showCommand == SW_SHOWDEFAULT ? SW_SHOWNORMAL : showCommand);
    }
  }
  MSG message;
  while (!terminated_) {
    // 0 means WM_QUIT and -1 an error; both end the loop.
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    HandleMessage(message);
  }
  terminated_ = true;
}

void TApplication::Terminate() {
  terminated_ = true;
  // The flag alone would not wake a loop that is waiting in GetMessageW.
  PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PeekMessageW has taken WM_QUIT off the queue, so the flag must carry the news to Run,
      // which would otherwise wait on.
      terminated_ = true;
      break;
    }
    HandleMessage(message);
  }
}

void TApplication::HandleMessage(MSG& message) {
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
  // The hints are wanted once the mouse comes to the form; the tool tip then takes this message too.
  if (form && message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) form->MakeToolTip();
  if (form && form->IsShortCut(message)) return;
  if (keyboardRules && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void TApplication::ShowWindowNoAnimate(HWND window, int showCommand) {
  // Starting from 0 means that a failed query counts as animation off, and the setting is then
  // left alone.
  ANIMATIONINFO animation{sizeof(animation), 0};
  SystemParametersInfoW(SPI_GETANIMATION, sizeof(animation), &animation, 0);
  bool animated = animation.iMinAnimate != 0;
  if (animated) {
    animation.iMinAnimate = 0;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof(animation), &animation, 0);
  }
  ShowWindow(window, showCommand);
  // The setting belongs to the whole system, so it is put back only if it was on before.
  if (animated) {
    animation.iMinAnimate = 1;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof(animation), &animation, 0);
  }
}

void TApplication::Minimize() {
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
  // A list not yet restored is kept: its windows are no longer top-most, so a new search would not
  // find them.
  if (!topMosts_.empty()) return;
  struct Search {
    HWND application;
    std::vector<HWND>* found;
  } search{Handle(), &topMosts_};
  EnumWindows(
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        if (window != search->application && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
            IsWindowVisible(window) && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
          // An exception must not pass through EnumWindows. Guarded reports it and returns false,
          // which ends the search; the windows found so far are still lowered below.
          return Guarded([&] { search->found->push_back(window); });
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
  preparingErrorBox_ = true;
  DisabledThreadWindows forms(Handle());
  preparingErrorBox_ = false;
  MessageBoxW(Handle(), text.c_str(), caption.c_str(), MB_ICONSTOP | MB_OK);
}

void TApplication::HandleException() noexcept {
  // A failure to note a form to disable for the box would ask for a box of its own, which would note the
  // forms again: the box under way shows the first error.
  if (preparingErrorBox_) return;
  try {
    try {
      // Rethrows the exception in flight to find its type; outside a catch block this would end
      // the program.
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
  // Cleared only after the forms are gone, so their destructors still find MainForm() set.
  mainForm_ = nullptr;
}

bool TApplication::WndProc(TMessage& Message) {
  HWND window = Handle();
  switch (Message.Msg) {
    case WM_SYSCOMMAND:
      switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return true;
        case SC_RESTORE: Restore(); return true;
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
    case WM_SETFOCUS: PostMessageW(window, kFocusFormMessage, 0, 0); return true;
    case kFocusFormMessage: {
      if (IsIconic(window) || GetFocus() != window) return true;
      TCustomForm* target = mainForm_;
      for (int index = 0; index < ComponentCount(); ++index) {
        auto* form = dynamic_cast<TCustomForm*>(Components(index));
        if (form && form->Modal()) target = form;
      }
      if (target && target->HandleAllocated() && IsWindowVisible(target->Handle()) &&
          IsWindowEnabled(target->Handle())) {
        SetActiveWindow(target->Handle());
      }
      return true;
    }
  }
  return false;
}

// Asked of the system on each call, so a changed resolution shows at once; the size is that of the
// primary monitor.
int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace zarvik
