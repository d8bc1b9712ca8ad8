#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "driver.h"

namespace zarvik::e2e {

std::string WindowTextBytes(HWND window) {
  char text[1024];
  int length = GetWindowTextA(window, text, sizeof text);
  return std::string(text, length > 0 ? length : 0);
}

std::string WindowTextUtf8(HWND window) {
  wchar_t text[1024];
  int length = GetWindowTextW(window, text, 1024);
  return Utf8(std::wstring_view(text, length > 0 ? length : 0));
}

std::string ControlTextBytes(HWND control) {
  std::string text(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0) + 1, '\0');
  text.resize(SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  return text;
}

std::string ControlTextUtf8(HWND control) {
  std::wstring text(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
  text.resize(SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  return Utf8(text);
}

std::string ClassNameBytes(HWND window) {
  char name[256];
  int length = GetClassNameA(window, name, sizeof name);
  return std::string(name, length > 0 ? length : 0);
}

DWORD WindowProcessId(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return id;
}

namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

bool ClassIs(HWND window, std::string_view className) {
  std::string actual = ClassNameBytes(window);
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, actual.data(), static_cast<int>(actual.size()),
                        className.data(), static_cast<int>(className.size())) == CSTR_EQUAL;
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_APPS: input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  if (up) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  return input;
}

WORD LetterKey(char letter) { return static_cast<WORD>(VkKeyScanA(letter) & 0xFF); }

}  // namespace

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
  std::vector<HWND> windows;
  for (HWND window : TopLevelWindows())
    if (WindowProcessId(window) == processId) windows.push_back(window);
  return windows;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> windows;
  EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND FindChild(HWND parent, std::string_view className, std::string_view textUtf8) {
  for (HWND child : ChildWindows(parent))
    if ((className.empty() || ClassIs(child, className)) && (textUtf8.empty() || WindowTextUtf8(child) == textUtf8))
      return child;
  return nullptr;
}

WindowState StateOf(HWND window) {
  WindowState state{};
  state.exists = IsWindow(window) != FALSE;
  if (!state.exists) return state;
  GetWindowRect(window, &state.rect);
  state.visible = IsWindowVisible(window) != FALSE;
  state.minimized = IsIconic(window) != FALSE;
  state.maximized = IsZoomed(window) != FALSE;
  return state;
}

namespace {

GUITHREADINFO InputStateOf(HWND window) {
  GUITHREADINFO info{sizeof info};
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info;
}

// The window's thread has it active and the focus, if any, inside it: keys sent now reach it. An active
// window without a focus (a minimized one) takes keys as system keys.
bool TakesKeys(HWND window) {
  GUITHREADINFO info = InputStateOf(window);
  return GetForegroundWindow() == window && info.hwndActive == window &&
         (info.hwndFocus == nullptr || info.hwndFocus == window || IsChild(window, info.hwndFocus));
}

// Long enough for a key or click on a busy machine; one not taken by then was lost.
constexpr milliseconds kKeyTaken{3000};
// Long enough for the program's thread to take an input from its queue on a busy machine: one not taken
// by then never reached it, and is sent again.
constexpr milliseconds kInputTaken{10000};

}  // namespace

// Returns once the window's thread has answered a message: it has then also taken in what the window
// system told its process before.
void WaitUntilAnswered(HWND window) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

void BringToForeground(HWND window) {
  if (TakesKeys(window)) return;
  HWND previous = GetForegroundWindow();
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  if (!WaitUntil([&] { return TakesKeys(window); }, milliseconds(5000)))
    throw std::runtime_error("cannot bring the window \"" + WindowTextUtf8(window) +
                             "\" to the foreground: " + InputStateText(window));
  // Under Wine the window system tells the process that had the foreground of its loss some time later;
  // if that process has the foreground again by then, it hands it to the desktop. The new window's
  // process passes the change on first, then the old one takes the notice in.
  if (previous && WindowProcessId(previous) != WindowProcessId(window)) {
    WaitUntilAnswered(window);
    WaitUntilAnswered(previous);
  }
}

std::string InputStateText(HWND window) {
  GUITHREADINFO info = InputStateOf(window);
  auto name = [](HWND other) { return other ? "\"" + ClassNameBytes(other) + "\"" : std::string("none"); };
  return "foreground " + name(GetForegroundWindow()) + ", active " + name(info.hwndActive) + ", focus " +
         name(info.hwndFocus) + ((info.flags & GUI_INMENUMODE) ? ", in menu mode of " + name(info.hwndMenuOwner) : "");
}

void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) inputs.push_back(KeyInput(key, false));
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) inputs.push_back(KeyInput(*key, true));
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
    throw std::runtime_error("SendInput refused the keys");
}

void PressKey(WORD key) { PressKeys({key}); }

void TypeText(std::wstring_view text) {
  for (wchar_t unit : text) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    if (SendInput(2, inputs, sizeof(INPUT)) != 2) throw std::runtime_error("SendInput refused the characters");
  }
}

void WakeInput() { PressKey(VK_SHIFT); }

namespace {

struct LastClick {
  POINT point;
  bool right;
  std::chrono::steady_clock::time_point time;
};
std::optional<LastClick> lastClick;

// A click close in time and place to the one before makes a double click: wait until it would not.
void WaitOutDoubleClick(POINT point, bool right) {
  if (!lastClick || lastClick->right != right) return;
  if (std::abs(point.x - lastClick->point.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
      std::abs(point.y - lastClick->point.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2)
    return;
  std::this_thread::sleep_until(lastClick->time + milliseconds(GetDoubleClickTime() + 50));
}

}  // namespace

void ReleaseHeldKeys() {
  std::vector<INPUT> inputs;
  for (WORD key : {VK_MENU, VK_LMENU, VK_RMENU, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL,
                   VK_LWIN, VK_RWIN})
    if (GetAsyncKeyState(key) < 0) inputs.push_back(KeyInput(key, true));
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickAt(POINT screenPoint, bool right) { ClickHolding(screenPoint, {}, right); }

void ClickHolding(POINT screenPoint, std::initializer_list<WORD> held, bool right) {
  WaitOutDoubleClick(screenPoint, right);
  SetCursorPos(screenPoint.x, screenPoint.y);
  // One batch, so that nothing comes between the keys and the click.
  std::vector<INPUT> inputs;
  for (WORD key : held) inputs.push_back(KeyInput(key, false));
  INPUT button{};
  button.type = INPUT_MOUSE;
  button.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  inputs.push_back(button);
  button.mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  inputs.push_back(button);
  for (auto key = std::rbegin(held); key != std::rend(held); ++key) inputs.push_back(KeyInput(*key, true));
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
    throw std::runtime_error("SendInput refused the click");
  lastClick = LastClick{screenPoint, right, std::chrono::steady_clock::now()};
}

namespace {

void SendKeys(std::initializer_list<WORD> keys, bool up) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) inputs.push_back(KeyInput(key, up));
  if (!inputs.empty() && SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
    throw std::runtime_error("SendInput refused the keys");
}

// A press and release of the button where the pointer is.
void SendButton(bool right) {
  INPUT button[2]{};
  button[0].type = button[1].type = INPUT_MOUSE;
  button[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  button[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  if (SendInput(2, button, sizeof(INPUT)) != 2) throw std::runtime_error("SendInput refused the click");
}

// The flag that a mouse message's wParam carries while the key is held.
WPARAM HeldFlag(WORD key) {
  switch (key) {
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return MK_CONTROL;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return MK_SHIFT;
    default: return 0;
  }
}

}  // namespace

namespace {

// Starts xdotool with the arguments; the caller waits until the window has taken what it sent.
void RunXdotool(const std::string& arguments) {
  if (!StartUnixProgram(L"Z:\\usr\\bin\\xdotool", Wide("xdotool " + arguments)))
    throw std::runtime_error("cannot start xdotool: error " + std::to_string(GetLastError()));
}

// Waits until the probed thread has taken a message of the kind (or of the other kind, when given) since
// the mark, of the test when given.
bool TakenSince(const InputProbe& probe, std::size_t mark, UINT kind,
                const std::function<bool(const TakenMessage&)>& test = {}, UINT otherKind = 0,
                milliseconds timeout = kInputTaken) {
  return WaitUntil(
      [&] {
        for (const TakenMessage& message : probe.TakenSince(mark))
          if ((message.message == kind || (otherKind && message.message == otherKind)) && (!test || test(message)))
            return true;
        return false;
      },
      timeout);
}

}  // namespace

// Moves the X server's pointer, as a mouse does; the caller waits until the window has taken the move.
void MoveXPointer(POINT screenPoint) {
  RunXdotool("mousemove --sync " + std::to_string(screenPoint.x) + " " + std::to_string(screenPoint.y));
}

void DragPointer(HWND from, POINT start, const std::vector<POINT>& through, bool release) {
  const InputProbe& probe = InputProbe::Of(from);
  if (!MovePointer(from, start)) throw std::runtime_error("the pointer's move onto the drag's start never arrived");
  // A drag that fails lets go of the button: held, it would keep the next test's clicks from being made.
  auto fail = [&](const std::string& what) {
    RunXdotool("mouseup 1");
    throw std::runtime_error(what + "; " + InputStateText(from));
  };
  std::size_t mark = probe.Mark();
  RunXdotool("mousedown 1");
  // A press soon after an earlier click on the same spot is a double click to the window system.
  if (!TakenSince(probe, mark, WM_LBUTTONDOWN, {}, WM_LBUTTONDBLCLK)) fail("the drag's button press never arrived");
  for (POINT point : through) {
    mark = probe.Mark();
    MoveXPointer(point);
    // Held, the pointer's moves go to the window that took the press: in its client coordinates.
    POINT client = point;
    ScreenToClient(from, &client);
    if (!TakenSince(probe, mark, WM_MOUSEMOVE, [&](const TakenMessage& message) {
          return GET_X_LPARAM(message.lParam) == client.x && GET_Y_LPARAM(message.lParam) == client.y;
        }))
      fail("a move of the drag never arrived at " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  if (release && !ReleasePointerButton(from)) throw std::runtime_error("the drag's release never arrived");
}

bool ReleasePointerButton(HWND from, milliseconds timeout) {
  const InputProbe& probe = InputProbe::Of(from);
  std::size_t mark = probe.Mark();
  RunXdotool("mouseup 1");
  bool taken = TakenSince(probe, mark, WM_LBUTTONUP, {}, 0, timeout);
  WaitUntilAnswered(from);
  return taken;
}

bool MovePointer(HWND target, POINT screenPoint) {
  POINT now;
  if (GetCursorPos(&now) && now.x == screenPoint.x && now.y == screenPoint.y) return true;
  const InputProbe& probe = InputProbe::Of(target);
  POINT client = screenPoint;
  ScreenToClient(target, &client);
  const std::size_t mark = probe.Mark();
  MoveXPointer(screenPoint);
  return WaitUntil(
      [&] {
        for (const TakenMessage& message : probe.TakenSince(mark))
          if (message.message == WM_MOUSEMOVE && message.window == target && GET_X_LPARAM(message.lParam) == client.x &&
              GET_Y_LPARAM(message.lParam) == client.y)
            return true;
        return false;
      },
      kInputTaken);
}

// The pointer is moved first (see MovePointer), and the keys pressed only once the thread has taken the
// move; the click goes once the thread has taken the keys, where the pointer is.
void ClickReaching(HWND target, POINT screenPoint, std::initializer_list<WORD> held, bool right) {
  const InputProbe& probe = InputProbe::Of(target);
  const UINT press = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
  POINT client = screenPoint;
  ScreenToClient(target, &client);
  const std::string what =
      "a click on \"" + ClassNameBytes(target) + "\" at " + std::to_string(client.x) + "," + std::to_string(client.y);
  WPARAM heldFlags = 0;
  for (WORD key : held) heldFlags |= HeldFlag(key);
  const std::size_t first = probe.Mark();
  auto presses = [&] {
    std::vector<TakenMessage> taken;
    for (const TakenMessage& message : probe.TakenSince(first))
      if (message.message == press || message.message == press + 2 /* its double click */) taken.push_back(message);
    return taken;
  };
  auto keysTaken = [&](std::size_t mark) {
    std::vector<TakenMessage> taken = probe.TakenSince(mark);
    return std::all_of(held.begin(), held.end(), [&](WORD key) {
      return std::any_of(taken.begin(), taken.end(), [&](const TakenMessage& message) {
        return message.message == WM_KEYDOWN && message.wParam == key;
      });
    });
  };
  constexpr int kClicks = 3;
  for (int click = 1;; ++click) {
    std::string lost;
    std::size_t mark = 0;
    WaitOutDoubleClick(screenPoint, right);
    std::vector<TakenMessage> taken;
    if (!MovePointer(target, screenPoint)) lost = "whose pointer move never reached its program";
    if (lost.empty()) {
      mark = probe.Mark();
      SendKeys(held, false);
      if (!WaitUntil([&] { return keysTaken(mark); }, kInputTaken)) {
        lost = "whose held keys never reached its program";
      } else {
        SendButton(right);
        lastClick = LastClick{screenPoint, right, std::chrono::steady_clock::now()};
        if (!WaitUntil([&] { return !(taken = presses()).empty(); }, kInputTaken))
          lost = "which never reached its program";
      }
      SendKeys(held, true);
    }
    if (lost.empty()) {
      // A press that came only late, after it was made again, would have acted twice.
      WaitUntilAnswered(target);
      taken = presses();
      const TakenMessage& reached = taken.front();
      POINT at{GET_X_LPARAM(reached.lParam), GET_Y_LPARAM(reached.lParam)};
      if (reached.window != target || at.x != client.x || at.y != client.y) {
        if (reached.window != target) MapWindowPoints(reached.window, target, &at, 1);
        throw std::runtime_error(what + " reached \"" + ClassNameBytes(reached.window) + "\" at " +
                                 std::to_string(at.x) + "," + std::to_string(at.y) + " of it instead");
      }
      if ((reached.wParam & (MK_CONTROL | MK_SHIFT)) != heldFlags)
        throw std::runtime_error(what + " reached its program with other keys held (flags " +
                                 std::to_string(reached.wParam) + ")");
      if (taken.size() > 1)
        throw std::runtime_error(what + " reached the program " + std::to_string(taken.size()) + " times");
      return;
    }
    if (click == kClicks)
      throw std::runtime_error(what + ", " + lost + ", " + std::to_string(kClicks) + " times (" +
                               InputStateText(GetAncestor(target, GA_ROOT)) + ")");
    ReportRepeat("click", what + ", " + lost);
  }
}

void ClickCentre(HWND window, bool right) {
  RECT rect = StateOf(window).rect;
  ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, right);
}

void ClickTitleBar(HWND window) {
  RECT frame = StateOf(window).rect;
  POINT caption{(frame.left + frame.right) / 2,
                frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  constexpr int kClicks = 3;
  for (int click = 1;; ++click) {
    ClickAt(caption);
    if (WaitUntil([&] { return TakesKeys(window); }, kKeyTaken)) return;
    std::string state = InputStateText(window);
    if (click == kClicks)
      throw std::runtime_error("a click on the title bar did not activate \"" + WindowTextUtf8(window) + "\" (" +
                               state + ")");
    ReportRepeat("title-bar click", "the window system did not activate the window (" + state + ")");
  }
}

void ClickButton(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

HWND OpenMenuOf(DWORD processId) {
  for (HWND window : TopLevelWindowsOf(processId))
    if (IsWindowVisible(window) && ClassIs(window, "#32768")) return window;
  return nullptr;
}

namespace {

constexpr int kMenuAttempts = 3;

bool InMenuMode(HWND window) {
  GUITHREADINFO info = InputStateOf(window);
  return (info.flags & GUI_INMENUMODE) && info.hwndMenuOwner == window;
}

bool MenuShown(HWND window) { return InMenuMode(window) && OpenMenuOf(WindowProcessId(window)) != nullptr; }

// Esc until the window has left menu mode: a menu opened from the keyboard leaves the menu bar selected.
void LeaveMenuMode(HWND window) {
  for (int press = 0; press < 3 && InMenuMode(window); ++press) {
    PressKey(VK_ESCAPE);
    WaitUntil([&] { return !InMenuMode(window); }, milliseconds(500));
  }
}

// Whether the probe noted, since the mark, the thread taking the key's press (up: its release).
bool KeyTaken(const InputProbe& probe, std::size_t mark, WORD key, bool up = false) {
  for (const TakenMessage& message : probe.TakenSince(mark))
    if (message.message == (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) || message.message == (up ? WM_KEYUP : WM_KEYDOWN))
      if (message.wParam == key) return true;
  return false;
}

// What the probe saw of an opening that brought no menu: the opening's keys lost on their way (which
// the user would press again), or a menu that opened and closed by itself (under Wine the window
// system's late notice of an earlier change of the active window cancels a menu that has just opened),
// or a key the program took and did nothing with: a fault of the program, which fails the test.
enum class Opening { lost, closedByItself, ignored };
Opening WhyNoMenu(const InputProbe& probe, std::size_t mark, const std::vector<std::pair<WORD, bool>>& keys) {
  // A key still on its way would reach the window after the menu is opened again.
  for (auto [key, up] : keys)
    if (!WaitUntil([&] { return KeyTaken(probe, mark, key, up); }, milliseconds(500))) return Opening::lost;
  for (const TakenMessage& message : probe.TakenSince(mark))
    if (message.message == WM_ENTERMENULOOP) return Opening::closedByItself;
  return Opening::ignored;
}

// Opens a menu of the window with the keys the open step presses, once the window takes keys; the step
// gives the keys whose arrival it waits on. The opening is made again, saying so, only when the probe
// shows that a key never reached the program, or that the program opened the menu (its loop started)
// and the window system closed it; a menu that did not open after the program took its keys fails the
// test.
void OpenMenuWith(HWND window, const std::string& what,
                  const std::function<bool(std::vector<std::pair<WORD, bool>>& keysSent)>& open) {
  const InputProbe& probe = InputProbe::Of(window);
  for (int attempt = 1;; ++attempt) {
    BringToForeground(window);
    LeaveMenuMode(window);
    WakeInput();
    const std::size_t mark = probe.Mark();
    std::vector<std::pair<WORD, bool>> keys;
    if (open(keys)) return;
    std::string state = InputStateText(window);
    const Opening why = WhyNoMenu(probe, mark, keys);
    LeaveMenuMode(window);
    if (why == Opening::ignored)
      throw std::runtime_error("the " + what + " did not open though the program took its keys (" + state + ")");
    // The program acted on its keys when the menu's loop started: the window system closed the menu.
    const std::string lost = why == Opening::closedByItself
                                 ? "the " + what + " opened and closed by itself before the driver saw it"
                                 : "the keys of the " + what + " never reached the program";
    if (attempt == kMenuAttempts)
      throw std::runtime_error(lost + ", " + std::to_string(kMenuAttempts) + " times (" + state + ")");
    ReportRepeat("menu opening", lost + " (" + state + ")");
  }
}

// The item's mnemonic pressed in the open menu; returns once the menu has closed, whether the key reached
// the menu. Under Wine the window system's late notice of an earlier change of the active window now and
// then closes a menu that has just opened, before the key: the key then reaches the window instead, or
// nothing, and the menu never had it.
bool ChooseItemOfOpenMenu(HWND window, char itemKey) {
  const InputProbe& probe = InputProbe::Of(window);
  const WORD key = LetterKey(itemKey);
  const std::size_t mark = probe.Mark();
  PressKey(key);
  if (!WaitUntil([&] { return !InMenuMode(window) && OpenMenuOf(WindowProcessId(window)) == nullptr; }))
    throw std::runtime_error(std::string("the menu stayed open after its item '") + itemKey +
                             "': " + InputStateText(window));
  bool reachedMenu = false;
  auto taken = [&] {
    for (const TakenMessage& message : probe.TakenSince(mark))
      if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && message.wParam == key) {
        reachedMenu = message.inMenuMode;
        return true;
      }
    return false;
  };
  // A key still on its way would reach the window after the menu is opened again.
  if (!WaitUntil(taken, kInputTaken)) return false;
  return reachedMenu;
}
std::string MenuName(char menuKey) { return std::string("menu '") + menuKey + "'"; }

}  // namespace

void OpenMenu(HWND window, char menuKey) {
  OpenMenuWith(window, MenuName(menuKey), [&](std::vector<std::pair<WORD, bool>>& keys) {
    keys = {{LetterKey(menuKey), false}};
    PressKeys({VK_MENU, LetterKey(menuKey)});
    return WaitUntil([&] { return MenuShown(window); }, kKeyTaken);
  });
}

void OpenMenuFromMenuBar(HWND window, char menuKey) {
  OpenMenuWith(window, MenuName(menuKey), [&](std::vector<std::pair<WORD, bool>>& keys) {
    // The menu bar is taken by Alt's release.
    keys = {{VK_MENU, true}};
    PressKey(VK_MENU);
    if (!WaitUntil([&] { return InMenuMode(window); }, kKeyTaken)) return false;
    keys.push_back({LetterKey(menuKey), false});
    PressKey(LetterKey(menuKey));
    return WaitUntil([&] { return MenuShown(window); }, kKeyTaken);
  });
}

void OpenSystemMenu(HWND window) {
  OpenMenuWith(window, "system menu", [&](std::vector<std::pair<WORD, bool>>& keys) {
    keys = {{VK_SPACE, false}};
    PressKeys({VK_MENU, VK_SPACE});
    return WaitUntil([&] { return MenuShown(window); }, kKeyTaken);
  });
}

namespace {

void ChooseMenuItemWith(HWND window, char menuKey, char itemKey, void (*open)(HWND, char)) {
  for (int attempt = 1;; ++attempt) {
    open(window, menuKey);
    if (ChooseItemOfOpenMenu(window, itemKey)) return;
    const std::string what = MenuName(menuKey) + " closed before its item '" + itemKey + "' reached it";
    if (attempt == kMenuAttempts)
      throw std::runtime_error("the " + what + ", " + std::to_string(kMenuAttempts) + " times");
    ReportRepeat("menu item key", "the " + what);
  }
}

}  // namespace

void ChooseMenuItem(HWND window, char menuKey, char itemKey) { ChooseMenuItemWith(window, menuKey, itemKey, OpenMenu); }

void ChooseMenuItemFromMenuBar(HWND window, char menuKey, char itemKey) {
  ChooseMenuItemWith(window, menuKey, itemKey, OpenMenuFromMenuBar);
}

}  // namespace zarvik::e2e

namespace zarvik::e2e {
namespace {

// The clipboard, opened for the test: another program may hold it for a moment.
class TestClipboard {
 public:
  TestClipboard() {
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, milliseconds(2000)))
      throw std::runtime_error("the clipboard cannot be opened");
  }
  ~TestClipboard() { CloseClipboard(); }
  TestClipboard(const TestClipboard&) = delete;
  TestClipboard& operator=(const TestClipboard&) = delete;
};

}  // namespace

std::optional<std::string> ClipboardTextUtf8() {
  TestClipboard clipboard;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::nullopt;
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (!text) return std::nullopt;
  std::string utf8 = Utf8(std::wstring_view(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t))));
  GlobalUnlock(data);
  return utf8;
}

void SetClipboardTextUtf8(std::string_view text) {
  std::wstring wide = Wide(text);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  TestClipboard clipboard;
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory)) {
    GlobalFree(memory);
    throw std::runtime_error("the clipboard did not take the text");
  }
}

}  // namespace zarvik::e2e
