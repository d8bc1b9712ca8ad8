#include <cstdio>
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
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_APPS:
      input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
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
    throw std::runtime_error("cannot bring the window \"" + WindowTextUtf8(window) + "\" to the foreground: " +
                             InputStateText(window));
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

void ClickCentre(HWND window, bool right) {
  RECT rect = StateOf(window).rect;
  ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, right);
}

void ClickTitleBar(HWND window) {
  RECT frame = StateOf(window).rect;
  POINT caption{(frame.left + frame.right) / 2, frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  constexpr int kClicks = 3;
  for (int click = 1;; ++click) {
    ClickAt(caption);
    if (WaitUntil([&] { return TakesKeys(window); }, kKeyTaken)) return;
    std::string state = InputStateText(window);
    if (click == kClicks)
      throw std::runtime_error("a click on the title bar did not activate \"" + WindowTextUtf8(window) + "\" (" + state + ")");
    std::fprintf(stderr, "a click on the title bar did not activate the window (%s); clicking again\n", state.c_str());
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

// Opens a menu of the window with the keys the open step presses, once the window takes keys. Under Wine
// a key is now and then lost, and the window system's late notice of an earlier change of the active
// window cancels a menu that has just opened: the user would see no menu and open it again, and so does
// the driver, saying so.
void OpenMenuWith(HWND window, const std::string& what, const std::function<bool()>& open) {
  for (int attempt = 1;; ++attempt) {
    BringToForeground(window);
    LeaveMenuMode(window);
    WakeInput();
    if (open()) return;
    std::string state = InputStateText(window);
    LeaveMenuMode(window);
    if (attempt == kMenuAttempts)
      throw std::runtime_error("the " + what + " did not open in " + std::to_string(kMenuAttempts) + " tries (" + state + ")");
    std::fprintf(stderr, "the %s did not open (%s); opening it again\n", what.c_str(), state.c_str());
  }
}

void ChooseItemOfOpenMenu(HWND window, char itemKey) {
  PressKey(LetterKey(itemKey));
  if (!WaitUntil([&] { return !InMenuMode(window) && OpenMenuOf(WindowProcessId(window)) == nullptr; }))
    throw std::runtime_error(std::string("the menu stayed open after its item '") + itemKey + "': " + InputStateText(window));
}

std::string MenuName(char menuKey) { return std::string("menu '") + menuKey + "'"; }

}  // namespace

void OpenMenu(HWND window, char menuKey) {
  OpenMenuWith(window, MenuName(menuKey), [&] {
    PressKeys({VK_MENU, LetterKey(menuKey)});
    return WaitUntil([&] { return MenuShown(window); }, kKeyTaken);
  });
}

void OpenMenuFromMenuBar(HWND window, char menuKey) {
  OpenMenuWith(window, MenuName(menuKey), [&] {
    PressKey(VK_MENU);
    if (!WaitUntil([&] { return InMenuMode(window); }, kKeyTaken)) return false;
    PressKey(LetterKey(menuKey));
    return WaitUntil([&] { return MenuShown(window); }, kKeyTaken);
  });
}

void OpenSystemMenu(HWND window) {
  OpenMenuWith(window, "system menu", [&] {
    PressKeys({VK_MENU, VK_SPACE});
    return WaitUntil([&] { return MenuShown(window); }, kKeyTaken);
  });
}

void ChooseMenuItem(HWND window, char menuKey, char itemKey) {
  OpenMenu(window, menuKey);
  ChooseItemOfOpenMenu(window, itemKey);
}

void ChooseMenuItemFromMenuBar(HWND window, char menuKey, char itemKey) {
  OpenMenuFromMenuBar(window, menuKey);
  ChooseItemOfOpenMenu(window, itemKey);
}

}  // namespace zarvik::e2e
