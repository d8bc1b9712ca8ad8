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

void BringToForeground(HWND window) {
  if (GetForegroundWindow() == window) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  if (!WaitUntil([&] { return GetForegroundWindow() == window; }, milliseconds(5000)))
    throw std::runtime_error("cannot bring the window \"" + WindowTextUtf8(window) + "\" to the foreground");
}

void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) inputs.push_back(KeyInput(key, false));
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) inputs.push_back(KeyInput(*key, true));
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
    throw std::runtime_error("SendInput refused the keys");
}

void PressKey(WORD key) { PressKeys({key}); }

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

void ClickAt(POINT screenPoint, bool right) {
  WaitOutDoubleClick(screenPoint, right);
  SetCursorPos(screenPoint.x, screenPoint.y);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  if (SendInput(2, inputs, sizeof(INPUT)) != 2) throw std::runtime_error("SendInput refused the click");
  lastClick = LastClick{screenPoint, right, std::chrono::steady_clock::now()};
}

void ClickCentre(HWND window, bool right) {
  RECT rect = StateOf(window).rect;
  ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, right);
}

void ClickButton(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

HWND OpenMenuOf(DWORD processId) {
  for (HWND window : TopLevelWindowsOf(processId))
    if (IsWindowVisible(window) && ClassIs(window, "#32768")) return window;
  return nullptr;
}

void WaitForMenu(DWORD processId) {
  WaitForWindow([&] { return OpenMenuOf(processId); }, "a menu to open");
}

namespace {

void ChooseItemOfOpenMenu(DWORD processId, char itemKey) {
  WaitForMenu(processId);
  PressKey(LetterKey(itemKey));
  if (!WaitUntil([&] { return OpenMenuOf(processId) == nullptr; }))
    throw std::runtime_error(std::string("the menu stayed open after its item '") + itemKey + "'");
}

}  // namespace

void ChooseMenuItem(HWND window, char menuKey, char itemKey) {
  BringToForeground(window);
  WakeInput();
  PressKeys({VK_MENU, LetterKey(menuKey)});
  ChooseItemOfOpenMenu(WindowProcessId(window), itemKey);
}

void ChooseMenuItemFromMenuBar(HWND window, char menuKey, char itemKey) {
  BringToForeground(window);
  WakeInput();
  PressKey(VK_MENU);
  PressKey(LetterKey(menuKey));
  ChooseItemOfOpenMenu(WindowProcessId(window), itemKey);
}

void OpenSystemMenu(HWND window) {
  BringToForeground(window);
  WakeInput();
  PressKeys({VK_MENU, VK_SPACE});
  WaitForMenu(WindowProcessId(window));
}

}  // namespace zarvik::e2e
