/*
 * Starts the programs a test works with and hands out their windows. Fixture passes window
 * descriptions on the command line, waits for a named event, then reads the window handles from a
 * temporary file; a second event asks the process to end. Zarvik finds the application's main
 * window by its caption, then attaches a FaultHook and an InputProbe, and its lookups search that
 * window's children. ReadDruskLog turns a hex log back into argument lists.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "driver.h"

namespace zarvik::e2e {

namespace {

// Names of events and files that no other fixture of this run or another run uses.
std::string UniqueName(std::string_view kind) {
  static int counter = 0;
  // The process id separates runs, the counter the names within one: the first call with "ready"
  // in process 42 gives zarvik-e2e-ready-42-1.
  return "zarvik-e2e-" + std::string(kind) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++counter);
}

std::string ModeWord(FixtureMode mode) {
  for (const auto& [value, word] : kFixtureModeWords)
    if (value == mode) return std::string(word);
  return "shown";
}

std::vector<HWND> ReadHandles(const std::string& path) {
  std::ifstream file(path);
  std::vector<HWND> windows;
  for (std::string line; std::getline(file, line);)
    windows.push_back(reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line, nullptr, 16))));
  return windows;
}

}  // namespace

std::string FixtureEscape(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  // Unsigned, so that bytes from 0x80 up don't turn negative and index digits out of range: 0xE9
  // gives 14 and 9, hence \xE9.
  for (unsigned char byte : bytes) {
    if (byte == '\\') {
      text += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F || byte == '"') {
      text += "\\x";
      text += digits[byte >> 4];
      text += digits[byte & 15];
    } else {
      text += static_cast<char>(byte);
    }
  }
  return text;
}

std::vector<FixtureWindow> UnicodeTitledWindows(const std::string& className) {
  std::vector<FixtureWindow> windows;
  for (const UnicodeTitle& title : kUnicodeTitles)
    windows.push_back({title.utf8, className, FixtureWindow::Mode::shown, true});
  return windows;
}

Fixture::Fixture(const FixtureOptions& options) {
  std::string readyName = UniqueName("ready"), quitName = UniqueName("quit");
  std::string handlesPath = (std::filesystem::temp_directory_path() / (UniqueName("handles") + ".txt")).string();
  // Both events exist before the process starts, which gets just their names. They reset by hand:
  // once set they stay set, however often they are polled.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  quit_ = CreateEventA(nullptr, TRUE, FALSE, quitName.c_str());
  ProcessOptions start{PathBesideTests("zarvik_fixture.exe"),
                       {"--ready", readyName, "--quit", quitName, "--handles", handlesPath}};
  for (const FixtureWindow& window : options.windows)
    start.arguments.insert(start.arguments.end(),
                           {window.unicode ? "--unicode-window" : "--window", FixtureEscape(window.title),
                            FixtureEscape(window.className), ModeWord(window.mode)});
  if (options.count > 0) start.arguments.insert(start.arguments.end(), {"--count", std::to_string(options.count)});
  if (options.countHidden) start.arguments.push_back("--hidden");
  if (options.churn) start.arguments.push_back("--churn");
  if (options.takeHandle) {
    char handle[16];
    // Windows handles carry 32 significant bits, so the cast loses nothing in a 64-bit build.
    std::snprintf(handle, sizeof handle, "%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(options.takeHandle)));
    start.arguments.insert(start.arguments.end(), {"--take-handle", handle});
  }
  start.locale = options.locale;
  process_ = std::make_unique<Process>(start);

  // Wine takes some milliseconds for each window it creates: thousands take minutes on a busy machine.
  bool isReady = false;
  // The event is looked at before the process, so one that got ready and then ended still counts
  // as ready. The limit grows with the count: 1000 windows allow 120 seconds.
  WaitUntil([&] { return (isReady = WaitForSingleObject(ready, 0) == WAIT_OBJECT_0) || !process_->Running(); },
            milliseconds(60000 + 60 * options.count), milliseconds(5));
  CloseHandle(ready);
  if (!isReady) {
    // The destructor doesn't run for a constructor that throws, so the event is closed here.
    CloseHandle(quit_);
    throw std::runtime_error(process_->Running() ? "the fixture's windows were not ready in time"
                                                 : "the fixture process ended before its windows were ready");
  }
  windows_ = ReadHandles(handlesPath);
  std::remove(handlesPath.c_str());
  if (!windows_.empty()) process_->Adopt(WindowProcessId(windows_.front()));
}

void Fixture::ShowsItself(HWND window, int command) {
  DWORD_PTR result = 0;
  // Sent rather than posted: success means that the window's thread has handled the command.
  if (!SendMessageTimeoutW(window, WM_APP + 1, static_cast<WPARAM>(command), 0, SMTO_ABORTIFHUNG, 5000, &result))
    throw std::runtime_error("the fixture's window did not take the show command");
}

// An empty result tells that the process did not end in time and was killed. The destructor calls
// this again after a test did; quit_ stays open until then.
std::optional<DWORD> Fixture::Stop() {
  SetEvent(quit_);
  std::optional<DWORD> code = process_->WaitForExit(milliseconds(5000));
  if (!code) process_->Kill();
  return code;
}

Fixture::~Fixture() {
  Stop();
  CloseHandle(quit_);
}

// A line holds the number of arguments, then a colon and hex pairs for each: 2:4142:43 gives AB
// and C, 1: gives a single empty argument and 0 none.
std::vector<std::vector<std::string>> ReadDruskLog(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::vector<std::string>> calls;
  for (std::string line; std::getline(file, line);) {
    std::vector<std::string> arguments;
    for (std::size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
      std::string argument;
      for (std::size_t i = colon + 1; i + 1 < line.size() && line[i] != ':'; i += 2)
        argument += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
      arguments.push_back(argument);
    }
    // The count catches a line that lost whole arguments; an empty line throws too.
    if (std::to_string(arguments.size()) != line.substr(0, line.find(':')))
      throw std::runtime_error("a malformed line in the drusk log: " + line);
    calls.push_back(arguments);
  }
  return calls;
}

Zarvik::Zarvik(std::vector<std::string> arguments, milliseconds timeout, std::string locale)
    : Zarvik(
          Options{},
          ProcessOptions{
              .exePath = PathBesideTests("zarvik.exe"), .arguments = std::move(arguments), .locale = std::move(locale)},
          timeout) {}

Zarvik::Zarvik(Options, const ProcessOptions& options, milliseconds timeout) : process_(options) {
  // The application's own window bears the same caption but has no size.
  main_ = WaitForWindow(
      [&]() -> HWND {
        // A process started under a locale is found by its main window: there is one zarvik at a time.
        for (HWND window : process_.Handle() ? TopLevelWindowsOf(process_.Id()) : TopLevelWindows()) {
          WindowState state = StateOf(window);
          if (state.visible && state.rect.right > state.rect.left && WindowTextUtf8(window) == kMainCaption)
            return window;
        }
        return nullptr;
      },
      "zarvik's main window", timeout);
  // The window names the process that owns it, also where process_ had no handle before; this has
  // to come before the handle is used below.
  process_.Adopt(WindowProcessId(main_));
  // The timeout starts anew here, so construction can take about twice as long as it says.
  WaitForInputIdle(process_.Handle(), static_cast<DWORD>(timeout.count()));
  fault_ = std::make_unique<FaultHook>(main_);
  probe_ = std::make_unique<InputProbe>(main_);
}

RemoteListView Zarvik::List() const {
  HWND listView = FindChild(main_, "SysListView32");
  if (listView == nullptr) throw std::runtime_error("zarvik's main window has no list view");
  return RemoteListView(listView, process_.Handle());
}

HWND Zarvik::Button(std::string_view captionUtf8) const {
  // An empty class matches any child, so the first one with this caption is returned, whatever its
  // kind.
  HWND button = FindChild(main_, {}, captionUtf8);
  if (button == nullptr) throw std::runtime_error("zarvik's main window has no button " + std::string(captionUtf8));
  return button;
}

HWND Zarvik::FilterField() const {
  HWND field = FindChild(main_, "Edit");
  if (field == nullptr) throw std::runtime_error("zarvik's main window has no filter field");
  return field;
}

std::string Zarvik::CountText() const {
  HWND label = FindChild(GetParent(FilterField()), "Static");
  if (label == nullptr) throw std::runtime_error("zarvik's filter field has no count beside it");
  return WindowTextUtf8(label);
}

DWORD Zarvik::Close(milliseconds timeout) {
  // Posted, so that a slow or blocked close runs into the timeout below instead of holding up this
  // call.
  PostMessageW(main_, WM_CLOSE, 0, 0);
  std::optional<DWORD> code = process_.WaitForExit(timeout);
  if (!code) throw std::runtime_error("zarvik did not end after its main window was closed");
  return *code;
}

}  // namespace zarvik::e2e
