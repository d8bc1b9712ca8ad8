#pragma once
#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fake_code_page.h"
#include "platform/top_level_windows.h"
#include "winlist/window_record.h"

namespace zarvik {

inline void PrintTo(const WindowText& text, std::ostream* out) {
  *out << "\"";
  for (char16_t unit : text.Text()) {
    if (unit >= 0x20 && unit < 0x7F) *out << static_cast<char>(unit);
    else *out << "\\u" << std::hex << static_cast<unsigned>(unit) << std::dec;
  }
  *out << "\"";
  if (!text.HasAnsi()) *out << " (no ANSI form)";
}

inline void PrintTo(const WindowRecord& record, std::ostream* out) {
  *out << "{";
  PrintTo(record.title, out);
  *out << " | ";
  PrintTo(record.className, out);
  *out << " | " << HandleText(record.handle) << "}";
}

// Top-level windows held in memory, in the enumeration's order, with every request noted. Their texts
// are converted to ANSI as the page given says.
class FakeTopLevelWindows : public TopLevelWindows {
 public:
  struct Window {
    WindowHandle handle;
    std::u16string title;
    std::u16string className;
    bool visible = true;
    WindowFacts facts{.exists = true, .visible = true, .rect = {10, 10, 210, 110}};
    WindowProcess process;
    bool marked = false;      // the mark that Hide leaves and Show and Unmark remove
    WindowIdentity identity;  // its process is process.id, whatever is set here
  };

  explicit FakeTopLevelWindows(const AnsiCodePage& ansi = Western()) : ansi_(ansi) {}

  std::vector<Window> windows;
  // The work area of every monitor, one monitor being the nearest to any rectangle.
  ScreenRect workArea{0, 0, 1280, 760};
  // Processes started since the last enumeration (a process runs while it has a window here).
  std::vector<std::uint32_t> startedSinceEnumeration;
  // "hide 0000002A", "show 0000002A", "unmark 0000002A", "title 0000002A", "class 0000002A", "facts 0000002A",
  // "process 100", "move 0000002A 1,2,3,4" (", size" when the size is to change too), in the order they
  // came.
  std::vector<std::string> requests;
  // The reads of who a window is, not among the requests: every listing and every action makes them.
  int identityReads = 0;

  void Enumerate(const std::function<void(WindowHandle window)>& visit) override {
    std::vector<WindowHandle> handles;
    for (const Window& window : windows) handles.push_back(window.handle);
    for (WindowHandle handle : handles) visit(handle);
  }
  WindowText Title(WindowHandle window) override {
    requests.push_back("title " + HandleText(window));
    const Window* found = Find(window);
    return MakeWindowText(found ? found->title : std::u16string(), ansi_);
  }
  WindowText ClassName(WindowHandle window) override {
    requests.push_back("class " + HandleText(window));
    const Window* found = Find(window);
    return MakeWindowText(found ? found->className : std::u16string(), ansi_);
  }
  // As the window system's atom table gives them: one atom a class name, whatever its letter case.
  std::uint16_t ClassAtom(WindowHandle window) override {
    requests.push_back("atom " + HandleText(window));
    const Window* found = Find(window);
    if (!found) return 0;
    std::u16string folded = found->className;
    for (char16_t& unit : folded) unit = unit < 0x80 ? static_cast<char16_t>(std::tolower(unit)) : unit;
    auto known = std::find(atomNames_.begin(), atomNames_.end(), folded);
    if (known == atomNames_.end()) known = atomNames_.insert(atomNames_.end(), folded);
    return static_cast<std::uint16_t>(0xC000 + (known - atomNames_.begin()));
  }
  void Hide(WindowHandle window) override { Change(window, "hide ", false); }
  void Show(WindowHandle window) override { Change(window, "show ", true); }
  void Unmark(WindowHandle window) override {
    requests.push_back("unmark " + HandleText(window));
    if (Window* found = Find(window)) found->marked = false;
  }
  // The facts as set, with the visibility and the mark as Hide and Show left them; a window that has gone
  // has none.
  WindowFacts Facts(WindowHandle window, const WindowIdentity&) override {
    requests.push_back("facts " + HandleText(window));
    const Window* found = Find(window);
    if (!found) return {};
    WindowFacts facts = found->facts;
    facts.visible = found->visible;
    facts.markedHidden = found->marked;
    return facts;
  }
  std::optional<WindowIdentity> IdentityOf(WindowHandle window) override {
    ++identityReads;
    const Window* found = Find(window);
    if (!found) return std::nullopt;
    WindowIdentity identity = found->identity;
    identity.process = found->process.id;
    return identity;
  }
  // The program as a window of the process gives it; none once the process has no window.
  WindowProcess ProcessOf(std::uint32_t process) override {
    requests.push_back("process " + std::to_string(process));
    for (const Window& window : windows) {
      if (window.process.id == process) return window.process;
    }
    return {process, u""};
  }
  bool RanBeforeEnumeration(std::uint32_t process) override {
    return std::any_of(windows.begin(), windows.end(), [&](const Window& w) { return w.process.id == process; }) &&
           std::count(startedSinceEnumeration.begin(), startedSinceEnumeration.end(), process) == 0;
  }
  ScreenRect NearestWorkArea(const ScreenRect&) override { return workArea; }
  void Move(WindowHandle window, const ScreenRect& rect, bool keepSize) override {
    requests.push_back("move " + HandleText(window) + " " + std::to_string(rect.left) + "," + std::to_string(rect.top) +
                       "," + std::to_string(rect.right) + "," + std::to_string(rect.bottom) +
                       (keepSize ? "" : ", size"));
    if (Window* found = Find(window)) found->facts.rect = rect;
  }

  // Unlike a byte comparison: letters compare without their case first, and a lower-case letter sorts
  // before its capital when that is all that differs, as the locale's word sort does.
  int Collate(std::u16string_view first, std::u16string_view second) const override {
    auto folded = [](std::u16string_view text) {
      std::u16string result(text);
      std::transform(result.begin(), result.end(), result.begin(),
                     [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
      return result;
    };
    if (int order = folded(first).compare(folded(second)); order != 0) return order < 0 ? -1 : 1;
    if (first == second) return 0;
    return first > second ? -1 : 1;  // 'a' (0x61) after 'A' (0x41) in bytes, before it here
  }

  std::vector<std::string> Changes() const {
    std::vector<std::string> changes;
    for (const std::string& request : requests) {
      if (request.rfind("hide ", 0) == 0 || request.rfind("show ", 0) == 0 || request.rfind("move ", 0) == 0)
        changes.push_back(request);
    }
    return changes;
  }

 private:
  const AnsiCodePage& ansi_;
  std::vector<std::u16string> atomNames_;  // by atom, from 0xC000 on
  Window* Find(WindowHandle handle) {
    for (Window& window : windows) {
      if (window.handle == handle) return &window;
    }
    return nullptr;
  }
  void Change(WindowHandle handle, const char* what, bool visible) {
    requests.push_back(what + HandleText(handle));
    if (Window* found = Find(handle)) {
      found->visible = visible;
      found->marked = !visible;
    }
  }
};

}  // namespace zarvik
