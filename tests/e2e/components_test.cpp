// The system menu entries, the About box and the animated minimize, from the user's side.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"

namespace zarvik::e2e {
namespace {

constexpr char kAboutCaption[] = "ﾊﾞｰｼﾞｮﾝ情報";
constexpr char kNotice[] = "Copyright (C) 2026 Zarvik developers";

HWND ApplicationWindowOf(const Zarvik& zarvik) { return GetWindow(zarvik.MainWindow(), GW_OWNER); }

HWND VisibleAboutBox(DWORD processId) {
  for (HWND window : TopLevelWindowsOf(processId)) {
    if (IsWindowVisible(window) && ClassNameBytes(window) == "TAboutBox") return window;
  }
  return nullptr;
}

// What the user sees of the About box once it is open; then closes it with the given way.
void CheckAboutBoxAndClose(Zarvik& zarvik, const std::function<void(HWND box)>& close) {
  DWORD processId = zarvik.process().Id();
  HWND box = WaitForWindow([&] { return VisibleAboutBox(processId); }, "the About box");
  EXPECT_EQ(WindowTextUtf8(box), kAboutCaption);
  EXPECT_NE(FindChild(box, "Static", kMainCaption), nullptr) << "the product name";
  EXPECT_NE(FindChild(box, "Static", kNotice), nullptr) << "the notice";
  HWND ok = FindChild(box, "Button", "OK");
  EXPECT_NE(ok, nullptr);
  HWND icon = nullptr;
  for (HWND child : ChildWindows(box)) {
    if (ClassNameBytes(child) == "Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = child;
  }
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0) << "the program's icon";
  RECT rect = StateOf(box).rect;
  EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2) << "centred";
  EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2) << "centred";
  if (IsWindowVisible(zarvik.MainWindow())) {
    EXPECT_FALSE(IsWindowEnabled(zarvik.MainWindow())) << "modal";
  }
  close(box);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); })) << "the box closes";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(zarvik.MainWindow()); }));
}

void ClickOk(HWND box) { ClickButton(FindChild(box, "Button", "OK")); }

void PressEnter(HWND box) {
  BringToForeground(box);
  WakeInput();
  PressKey(VK_RETURN);
}

TEST(AboutBox, OpensFromTheHelpMenu) {
  Zarvik zarvik;
  ChooseMenuItemFromMenuBar(zarvik.MainWindow(), 'H', 'A');
  CheckAboutBoxAndClose(zarvik, ClickOk);
  ChooseMenuItemFromMenuBar(zarvik.MainWindow(), 'H', 'A');
  CheckAboutBoxAndClose(zarvik, PressEnter);
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(AboutBox, OpensFromTheMainWindowsSystemMenu) {
  Zarvik zarvik;
  OpenSystemMenu(zarvik.MainWindow());
  // Under Wine the window's menu carries "&About Wine" too, before the appended entries, and its
  // mnemonic wins: the entry is reached as the menu's last one instead.
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  CheckAboutBoxAndClose(zarvik, PressEnter);
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(AboutBox, OpensFromTheApplicationWindowsSystemMenu) {
  Zarvik zarvik;
  HWND application = ApplicationWindowOf(zarvik);
  PostMessageW(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return StateOf(application).minimized; }));
  OpenSystemMenu(application);
  PressKey('A');
  CheckAboutBoxAndClose(zarvik, ClickOk);
  EXPECT_EQ(zarvik.Close(), 0u);
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

struct Sample {
  std::string title;
  RECT rect;
  bool minimized;
  bool operator==(const Sample& other) const {
    return title == other.title && SameRect(rect, other.rect) && minimized == other.minimized;
  }
};

// Watches another process's window from a thread of its own, keeping each state it passes through from
// the state the window is in when the watcher is made.
class Watcher {
 public:
  explicit Watcher(HWND window) : window_(window), thread_([this] { Run(); }) {
    while (!started_) std::this_thread::yield();
  }
  ~Watcher() { Stop(); }
  std::vector<Sample> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return samples_;
  }

 private:
  void Run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    while (!stop_) {
      wchar_t text[256] = {};
      InternalGetWindowText(window_, text, 256);
      Sample sample{Utf8(text), StateOf(window_).rect, IsIconic(window_) != FALSE};
      if (samples_.empty() || !(samples_.back() == sample)) samples_.push_back(sample);
      started_ = true;
    }
  }
  HWND window_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> started_{false};
  std::vector<Sample> samples_;
  std::thread thread_;
};

RECT ParkedRect() {
  int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  return {x, y, x, y};
}

std::string Describe(const std::vector<Sample>& samples) {
  std::string text;
  for (const Sample& sample : samples) {
    text += "\n  \"" + sample.title + "\" " + std::to_string(sample.rect.left) + "," + std::to_string(sample.rect.top) +
            " " + std::to_string(sample.rect.right - sample.rect.left) + "x" +
            std::to_string(sample.rect.bottom - sample.rect.top) + (sample.minimized ? " minimized" : "");
  }
  return text;
}

// Each way of minimizing, then restoring from the task bar (the button's click sends SC_RESTORE). Only
// the form's own minimize command moves the application window onto the form before it is minimized.
// Without a task bar on the test display the task-bar button's menu cannot be opened by hand, and the
// application window cannot be active while it is restored: its Minimize command is sent as the menu
// sends it.
TEST(Minimize, OnlyTheFormsOwnCommandRunsFromTheFormsRectangle) {
  const struct {
    const char* name;
    bool toApplicationWindow;
    WPARAM command;
    bool fromTheForm;
  } ways[] = {
      {"the title bar's minimize box", false, SC_MINIMIZE, true},
      {"the task-bar button's menu", true, SC_MINIMIZE, false},
      {"a command that differs in its low bits", false, SC_MINIMIZE | 1, false},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Zarvik zarvik;
    HWND main = zarvik.MainWindow();
    HWND application = ApplicationWindowOf(zarvik);
    RECT formRect = StateOf(main).rect;
    Watcher watcher(application);
    PostMessageW(way.toApplicationWindow ? application : main, WM_SYSCOMMAND, way.command, 0);
    ASSERT_TRUE(WaitUntil([&] { return StateOf(application).minimized; }));
    EXPECT_TRUE(WaitUntil([&] { return !StateOf(main).visible; })) << "the form goes with the application window";
    EXPECT_EQ(WindowTextUtf8(application), kMainCaption) << "the title is back";

    PostMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] { return StateOf(main).visible && !StateOf(application).minimized; }));
    ASSERT_TRUE(WaitUntil([&] { return SameRect(StateOf(application).rect, ParkedRect()); }))
        << "parked at zero size at the screen centre";
    std::vector<Sample> samples = watcher.Stop();
    SCOPED_TRACE("the application window passed through:" + Describe(samples));

    // Minimizing ends where the window takes its minimized place: under Wine the window is marked minimized
    // first and moved there afterwards, so the form's rectangle is seen, marked or not, until then. The
    // unmarked moment alone may pass between two samples on a busy machine.
    const std::string caption = WindowTextUtf8(main);
    auto minimizedPlace = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) {
      return s.minimized && !SameRect(s.rect, formRect) && !SameRect(s.rect, ParkedRect());
    });
    bool onTheForm = std::any_of(samples.begin(), minimizedPlace,
                                 [&](const Sample& s) { return SameRect(s.rect, formRect) && s.title == caption; });
    EXPECT_EQ(onTheForm, way.fromTheForm) << "the form's rectangle and caption before minimizing";
    EXPECT_EQ(std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.title != kMainCaption; }), 0)
        << "the caption the window took is the title itself";
    EXPECT_TRUE(StateOf(main).visible);
    EXPECT_EQ(zarvik.Close(), 0u);
  }
}

}  // namespace
}  // namespace zarvik::e2e
