#pragma once
// Drives Windows programs from outside, the way a user would: starts processes, finds their windows,
// reads another process's list view, sends keys and mouse clicks, answers dialogs, takes screenshots.
// Failures throw std::runtime_error, which a test reports as a failure with the message.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixture_modes.h"
#include "zarvik_version.h"

namespace zarvik::e2e {

using std::chrono::milliseconds;
inline constexpr milliseconds kDefaultTimeout{10000};

// Polls the condition until it holds; false when the timeout passes first.
bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout = kDefaultTimeout,
               milliseconds interval = milliseconds(10));
// Polls until the query gives a value; throws, naming what was awaited, when the timeout passes first.
HWND WaitForWindow(const std::function<HWND()>& query, std::string_view what, milliseconds timeout = kDefaultTimeout);

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);
// Bytes in the ANSI code page as UTF-16, as the system reads them.
std::wstring WideFromAnsi(std::string_view bytes);
std::string HexBytes(std::string_view bytes);  // "41 0D 0A", for failure messages about exact bytes
// The bytes that a window given these ANSI bytes holds. The system keeps texts as Unicode, so bytes that
// are no character of the ANSI code page (a lead byte without its trail under code page 932) change.
std::string AnsiRoundTrip(std::string_view bytes);
// The system's ANSI code page is the Japanese one (932): the tests run once more under it.
bool JapaneseSystem();

// Japanese texts in code page 932 whose second byte is an ASCII character elsewhere: "ソ" and "表" end in
// 0x5C (a backslash), "ポ" in 0x7C (a vertical bar); under another code page they are two characters.
inline constexpr char kSo[] = "\x83\x5C";
inline constexpr char kHyo[] = "\x95\x5C";
inline constexpr char kPo[] = "\x83\x7C";
// "フト", "示", "イント", "そふと", and "ｿﾌﾄ" in half-width katakana (single bytes).
inline constexpr char kFuto[] = "\x83\x74\x83\x67";
inline constexpr char kJi[] = "\x8E\xA6";
inline constexpr char kInto[] = "\x83\x43\x83\x93\x83\x67";
inline constexpr char kSofutoHiragana[] = "\x82\xBB\x82\xD3\x82\xC6";
inline constexpr char kSofutoHalfWidth[] = "\xBF\xCC\xC4";
// The text the window list shows for a window's handle: the handle as 32 bits, eight upper-case hex digits.
std::string HandleTextOf(HWND window);

// An argument quoted so that the C run-time's command-line parser gives it back unchanged.
std::string QuoteArgument(std::string_view argument);
// The path of a file beside the running test exe (the build's bin folder).
std::string PathBesideTests(std::string_view fileName);
// A folder of its own under the build folder for one test's files, emptied when made.
std::string ScratchFolder(std::string_view name);
// Removes the folder (an absolute path) with all it holds, read-only files and paths beyond MAX_PATH
// characters too.
void RemoveFolder(const std::string& folder);
// A file's bytes, empty when there is none; writing makes or replaces it.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

struct ProcessOptions {
  std::string exePath;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;  // added to the test's own
  std::string workingFolder;                                     // the test's own when empty
  std::optional<WORD> showCommand;  // the show state the program is started with (SW_SHOWMAXIMIZED...)
  // The Unix locale (LC_ALL) that Wine takes the program's code pages from, "ja_JP.UTF-8" for a Japanese
  // system; the test's own when empty. Ignores showCommand.
  std::string locale;
  // The standard output and error the program is given (inheritable handles); none when both are null.
  HANDLE standardOutput = nullptr;
  HANDLE standardError = nullptr;
  // Written after the program's quoted path exactly as they are, in place of arguments.
  std::optional<std::string> rawArguments;
  // Started elevated (true) or not (false), as a user of an administrator's account starts a program under
  // User Account Control: with the test's own token where it is so, else with the one the system links to
  // it (Wine 8 starts every program elevated, Wine 10 none). The test's own token when empty.
  std::optional<bool> elevated;
};

// A started process; killed on destruction if still running.
class Process {
 public:
  explicit Process(const ProcessOptions& options);
  // A process that runs already, started by another, found by its id.
  static std::unique_ptr<Process> Existing(DWORD id);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Of a process started under a locale, both are known only once it is adopted.
  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_; }
  // Makes the process of that id the started one, found by a window of its own: for a start under a locale.
  void Adopt(DWORD id);
  bool Running() const;
  // The exit code once the process has ended; empty if it still runs when the timeout passes.
  std::optional<DWORD> WaitForExit(milliseconds timeout = kDefaultTimeout);
  void Kill();

 private:
  Process() = default;
  void StartUnderLocale(const ProcessOptions& options);

  HANDLE process_ = nullptr;
  DWORD id_ = 0;
  std::string exitCodeFile_;  // where the shell of a process started under a locale writes its exit code
};

// Memory in another process, freed on destruction; for messages whose parameters point at memory.
// The command line of another process, as the process holds it (GetCommandLineW there).
std::wstring CommandLineOf(HANDLE process);

class RemoteBuffer {
 public:
  RemoteBuffer(HANDLE process, std::size_t size);
  ~RemoteBuffer();
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  void* Address() const { return address_; }
  LPARAM Param(std::size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset); }
  void Write(std::size_t offset, const void* data, std::size_t size);
  void Read(std::size_t offset, void* data, std::size_t size) const;

 private:
  HANDLE process_;
  void* address_;
};

std::string WindowTextBytes(HWND window);  // GetWindowTextA: ANSI bytes, as the program reads titles
std::string WindowTextUtf8(HWND window);   // GetWindowTextW, as UTF-8
// A control's text asked of the control itself (WM_GETTEXT): an edit keeps its text to itself, and the
// window functions above read only the text the system holds for a window.
std::string ControlTextBytes(HWND control);
std::string ControlTextUtf8(HWND control);
std::string ClassNameBytes(HWND window);
DWORD WindowProcessId(HWND window);
std::vector<HWND> TopLevelWindows();  // in the enumeration order
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
std::vector<HWND> ChildWindows(HWND parent);  // every descendant
// The first descendant of the class (case-insensitive; any class when empty) whose text is the UTF-8 text
// (any text when empty); null when there is none.
HWND FindChild(HWND parent, std::string_view className, std::string_view textUtf8 = {});

struct WindowState {
  RECT rect;  // screen coordinates
  bool exists;
  bool visible;
  bool minimized;
  bool maximized;
};
WindowState StateOf(HWND window);

// A message the probed thread took from its queue.
struct TakenMessage {
  UINT message;
  HWND window;
  WPARAM wParam;
  LPARAM lParam;
  bool inMenuMode;  // while the thread was tracking a menu
};

// Message hooks (input_probe.dll) on the thread of another process's window, noting each key, mouse
// button and command message that the thread takes from its queue, and each start of a menu's loop. Under Wine on a
// virtual display an input is now and then lost on its way; through the probe the driver sends again only an input that
// never reached the program, and a test fails when the program took an input and did nothing with it.
class InputProbe {
 public:
  explicit InputProbe(HWND window);
  ~InputProbe();
  InputProbe(const InputProbe&) = delete;
  InputProbe& operator=(const InputProbe&) = delete;

  std::size_t Mark() const;  // how many messages were noted so far
  std::vector<TakenMessage> TakenSince(std::size_t mark) const;
  // The probe on the window's thread; throws when there is none.
  static const InputProbe& Of(HWND window);

 private:
  void Release();

  DWORD thread_;
  HANDLE mapping_ = nullptr;
  const void* view_ = nullptr;
  HMODULE module_ = nullptr;
  HHOOK hook_ = nullptr;      // the messages the thread takes from its queue
  HHOOK sentHook_ = nullptr;  // the messages sent to it: the start of a menu's loop
};

// Each input the driver sends again, and each program start it makes again, is reported on stderr in a
// line that starts with this mark, then its kind and what was lost, so that a test run can say what it
// repeated.
inline constexpr char kRepeatMark[] = "zarvik-e2e: repeated ";
void ReportRepeat(std::string_view kind, std::string_view what);

// Keyboard and mouse input goes to whatever has the foreground: only serial tests use it.
// Makes the window the foreground window and waits until its thread has it active with the focus inside.
void BringToForeground(HWND window);
// Which windows have the foreground, the activation and the focus, and whether a menu is being tracked:
// for failure messages about input that went astray.
std::string InputStateText(HWND window);
// Presses the keys in order and releases them in reverse: {VK_MENU, 'H'} is Alt+H.
void PressKeys(std::initializer_list<WORD> keys);
void PressKey(WORD key);
// Types the characters as a keyboard of any layout would deliver them (each as its own key, the Unicode
// character itself), one after the other.
void TypeText(std::wstring_view text);
// A Shift press and release that changes nothing: the first input after a program starts may be lost.
void WakeInput();
// Releases every modifier key that is held down, so that a test that ended between a press and its
// release cannot turn the next test's keys into Alt or Ctrl combinations.
void ReleaseHeldKeys();
// A single click: when the one before was close enough to make a double click, it waits until it is not.
void ClickAt(POINT screenPoint, bool right = false);
// The same click with the keys (VK_SHIFT, VK_CONTROL...) held down around it.
void ClickHolding(POINT screenPoint, std::initializer_list<WORD> held, bool right = false);
void ClickCentre(HWND window, bool right = false);
// Moves the pointer to the point over the window, of a thread that an InputProbe watches, through the X
// server as a mouse does; true once the thread has taken the move, false when the move never reached it.
// Moved by SetCursorPos, Wine would move the X server's pointer, whose report of the move comes back later
// carrying the keys X knows held (none of those sent by SendInput), and Wine would let go of them then.
bool MovePointer(HWND target, POINT screenPoint);
// A drag with the left button through the X server, as a mouse makes it: pressed over start on the
// window (of a thread that an InputProbe watches), moved while held through each of the points, and let
// go at the last unless release is false (the button then stays held: ReleasePointerButton lets go).
// Returns once the thread has taken the last move (and the release); throws when an input never reached it.
void DragPointer(HWND from, POINT start, const std::vector<POINT>& through, bool release = true);
// Lets go of the held button where the pointer is; true once the window's thread has taken the release
// (after a drag that the program gave up, the release goes to the window under the pointer).
bool ReleasePointerButton(HWND from, milliseconds timeout = milliseconds(10000));

// The click as above, on a window of a thread that an InputProbe watches; returns once the thread has
// taken the button's press. A press that never reached the thread is made again (up to three clicks,
// each reported); one that reached another window or point, or reached it twice, fails.
void ClickReaching(HWND target, POINT screenPoint, std::initializer_list<WORD> held = {}, bool right = false);
// Clicks the middle of the window's title bar, as the user comes back to a window, and returns once the
// window takes keys. Under Wine a window that had the foreground a moment before, and gets it back at
// once, may lose it to the desktop when the window system's late notice of the first change arrives:
// the user would click again, and so does the driver, saying so.
void ClickTitleBar(HWND window);
// Sends BM_CLICK and returns when the button's handler has returned.
void ClickButton(HWND button);

// Menus, opened as the user does. Another process's menus cannot be read under Wine. Each Open... returns
// once the menu is shown, the window in menu mode; when it does not come up, it is opened again.
// Choosing an item needs an InputProbe on the window's thread: the item's key is pressed again only when
// the menu closed before the key reached it.
// The open menu (class "#32768") of the process, or null.
HWND OpenMenuOf(DWORD processId);
// Alt+menuKey on the window.
void OpenMenu(HWND window, char menuKey);
// Alt pressed and released alone, then the menu's mnemonic: for a menu whose mnemonic a button of the
// window takes together with Alt (Alt+H presses "&Hide", not "&Help").
void OpenMenuFromMenuBar(HWND window, char menuKey);
// Alt+Space on the window: its system menu. Esc closes a menu opened from the keyboard but leaves the
// window in menu mode, where letters still go to the menu bar: a second Esc leaves it.
void OpenSystemMenu(HWND window);
// The menu opened as above, then the item's mnemonic; returns once the menu has closed, having taken it.
void ChooseMenuItem(HWND window, char menuKey, char itemKey);
void ChooseMenuItemFromMenuBar(HWND window, char menuKey, char itemKey);

struct ListRow {
  std::string title;       // the row's caption
  std::string className;   // first sub-item
  std::string handleText;  // second sub-item
};

// The rows' titles, in the rows' order.
std::vector<std::string> Titles(const std::vector<ListRow>& rows);
// The index of the window's row, -1 when the window is not listed.
int RowOf(const std::vector<ListRow>& rows, HWND window);
// The index of the window's row; throws when the window is not listed.
int ListedRowOf(const std::vector<ListRow>& rows, HWND window);

// Why the row cannot be a record of the window list (an empty or overlong title, the application's own
// title, the input-method class, a handle text other than eight upper-case hex digits); empty when it can.
std::string RowDefect(const ListRow& row);

// The list view of another process (process: a handle of it), or of this one (GetCurrentProcess()), read
// and worked as any program outside it would: every test layer reads a list through this.
class RemoteListView {
 public:
  RemoteListView(HWND listView, HANDLE process);
  HWND Window() const { return listView_; }
  HWND Header() const;
  int Count() const;
  // ANSI bytes, through a buffer of bufferSize bytes (at most 1024) as a reader in another process has.
  std::string ItemText(int row, int column, int bufferSize = 1024) const;
  std::vector<ListRow> Rows() const;
  // Read through LVM_GETITEMTEXTW, as UTF-8: the texts exactly as the list holds them.
  std::vector<ListRow> RowsUtf8() const;
  std::vector<std::string> Column(int column) const;  // every row's text of the column, in list order
  // Through LVM_GETITEMTEXTW, as UTF-8.
  std::string ItemTextUtf8(int row, int column) const;
  std::vector<std::string> ColumnUtf8(int column) const;
  std::vector<int> Selected() const;          // in list order
  int Focused() const;                        // the focused row, -1 when none
  RECT ItemRect(int row) const;               // the whole row, screen coordinates
  void Select(const std::vector<int>& rows);  // exactly these rows, the first of them focused
  int HeaderItemCount() const;
  std::string ColumnCaptionUtf8(int column) const;
  RECT HeaderItemRect(int column) const;     // screen coordinates
  POINT HeaderItemCentre(int column) const;  // where ClickHeader clicks
  // A left click with the mouse on the column's header, as the user sorts; returns once the header has
  // taken it (see ClickReaching).
  void ClickHeader(int column) const;
  // A left click with the mouse on the row's title with the keys held down, once the row is scrolled into
  // view; returns when the click has focused the row, and fails when the list took it and did not.
  void ClickRow(int row, std::initializer_list<WORD> held = {}) const;

 private:
  HWND listView_;
  HANDLE process_;
};

// The process's visible top-level dialog (class "#32770") for which the test holds, or null.
HWND FindDialogOf(DWORD processId, const std::function<bool(HWND)>& test = {});

struct MessageBoxView {
  HWND window;
  std::string captionUtf8;
  std::string textUtf8;
};
MessageBoxView WaitForMessageBox(DWORD processId, milliseconds timeout = kDefaultTimeout);
// Presses the dialog's button of the id (IDOK, IDCANCEL, IDYES...) as a click would.
void PressDialogButton(HWND dialog, int id);

// An open or save file dialog of another process.
class FileDialog {
 public:
  static FileDialog WaitFor(DWORD processId, milliseconds timeout = kDefaultTimeout);
  HWND Window() const { return dialog_; }
  std::string CaptionUtf8() const { return WindowTextUtf8(dialog_); }
  std::string FileName() const;  // ANSI bytes of the file-name control
  void SetFileName(std::string_view path) const;
  // The same for a path in UTF-8, through the Unicode functions: also one the ANSI code page cannot hold.
  void SetFileNameUtf8(std::string_view path) const;
  int FilterIndex() const;  // 1-based, as OPENFILENAME counts filters
  std::vector<std::string> FilterNames() const;
  // The names the dialog lists in the folder it shows, in its order (ANSI bytes); none while it shows no list.
  std::vector<std::string> ListedNames() const;
  void Ok() const { PressDialogButton(dialog_, IDOK); }
  void Cancel() const { PressDialogButton(dialog_, IDCANCEL); }

 private:
  explicit FileDialog(HWND dialog) : dialog_(dialog) {}
  HWND FileNameEdit() const;
  HWND dialog_;
};

// The clipboard's Unicode text as UTF-8; empty when it holds none.
std::optional<std::string> ClipboardTextUtf8();
// Puts the UTF-8 text on the clipboard, as another program would, so that a test can tell a copy happened.
void SetClipboardTextUtf8(std::string_view text);

// Paints the window and its children now, so that a screenshot shows them up to date.
void Repaint(HWND window);

// The pixels of the whole virtual screen, or of one window's rectangle of it, as they are shown.
class Screenshot {
 public:
  explicit Screenshot(HWND window = nullptr);
  RECT Rect() const { return rect_; }  // screen coordinates
  COLORREF Pixel(POINT screenPoint) const;
  // A 24-bit BMP file, which any image viewer opens.
  void SaveBmp(const std::string& path) const;

 private:
  RECT rect_;
  int stride_;
  std::vector<char> rows_;  // bottom row first, blue-green-red, as a BMP file holds them
};

// Saves a screenshot of the whole virtual screen, or of one window, as a BMP file.
void SaveScreenshot(const std::string& path, HWND window = nullptr);

// The fixture process: top-level windows of chosen titles and classes.
struct FixtureWindow {
  std::string title;         // exact bytes; UTF-8 when unicode
  std::string className;     // exact bytes; UTF-8 when unicode
  using Mode = FixtureMode;  // fixture_modes.h
  Mode mode = Mode::shown;
  // Made through the Unicode functions, with texts outside the ANSI code page as they are.
  bool unicode = false;
};

struct FixtureOptions {
  std::vector<FixtureWindow> windows;  // titles and classes in the code page of the fixture's locale
  std::string locale;                  // see ProcessOptions::locale
  int count = 0;                       // windows of varied titles and classes in addition, every fourth one hidden
  bool countHidden = false;            // the counted windows all hidden: made faster than shown ones
  bool churn = false;                  // keep destroying, creating and renaming windows until stopped
  // Another program's window to close, whose handle the first window then takes where the window system
  // gives it back (Wine does; see tests/fixture/fixture.cpp): the first window's handle tells.
  HWND takeHandle = nullptr;
};

// The fixture process with its windows; stopped on destruction.
class Fixture {
 public:
  explicit Fixture(const FixtureOptions& options);
  ~Fixture();
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  // The window calls ShowWindow on itself with the command (SW_HIDE, SW_SHOWNA...), as its own program
  // hides or shows it; returns once it has.
  static void ShowsItself(HWND window, int command);
  // Tells the fixture to end and waits for it: its exit code, or empty if it had to be killed.
  std::optional<DWORD> Stop();
  // The windows' handles: those given first, in order, then the counted ones.
  const std::vector<HWND>& Windows() const { return windows_; }
  Process& process() { return *process_; }

 private:
  HANDLE quit_ = nullptr;
  std::unique_ptr<Process> process_;
  std::vector<HWND> windows_;
};

// A title that the fixture sets through the Unicode functions, and its exact ANSI form on the Western
// system (1252) and on the Japanese one (932); none where the code page lacks a character.
struct UnicodeTitle {
  std::string utf8;
  std::optional<std::string> western, japanese;
  // Its exact ANSI form on the system the test runs on.
  const std::optional<std::string>& Ansi() const { return JapaneseSystem() ? japanese : western; }
};
// Cyrillic, full-width letters and their ASCII look-alike, a surrogate pair, Polish and Western letters.
inline const std::vector<UnicodeTitle> kUnicodeTitles = {
    {"Мир", std::nullopt, "\x84\x4D\x84\x79\x84\x82"},
    {"Дом", std::nullopt, "\x84\x44\x84\x80\x84\x7D"},
    {"ＡＢＣ", std::nullopt, "\x82\x60\x82\x61\x82\x62"},
    {"ABC", "ABC", "ABC"},
    {"🔴 Live", std::nullopt, std::nullopt},
    {"Łódź", std::nullopt, std::nullopt},
    {"Café", "Caf\xE9", std::nullopt},
};
// One window of the class for each of kUnicodeTitles, in that order.
std::vector<FixtureWindow> UnicodeTitledWindows(const std::string& className);

// The escaped form of bytes that the fixture's command line takes.
std::string FixtureEscape(std::string_view bytes);

// The calls recorded by drusk.exe in the file its DRUSK_LOG names: each call's arguments, exact bytes.
std::vector<std::vector<std::string>> ReadDruskLog(const std::string& path);

// Files as the system sees them: the Unix path of a Windows path (which Wine's kernel32 gives), which
// file a name reaches, and a link made from the Unix side.
std::string UnixPath(const std::string& path);
struct FileIdentity {
  DWORD volume;
  std::uint64_t index;
  DWORD links;  // the number of names the file has
  bool operator==(const FileIdentity&) const = default;
};
// The file the path reaches, links followed; empty when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// A Unix symbolic link at link that names target (both Windows paths), made with ln as a user of the
// Linux side would; Wine follows it as Windows follows a symbolic link, also in DeleteFileW. Removed on
// destruction, before its file goes: left alone, it would make ScratchFolder wait for ever.
class UnixSymbolicLink {
 public:
  UnixSymbolicLink(const std::string& link, const std::string& target);
  ~UnixSymbolicLink();
  UnixSymbolicLink(const UnixSymbolicLink&) = delete;
  UnixSymbolicLink& operator=(const UnixSymbolicLink&) = delete;

 private:
  std::string link_;
};

// Starts a Unix program through Wine, PROGRAM being its path on drive Z: (the Unix root). Wine runs it
// without a Windows process, so nothing is left to wait on or to close: CreateProcess leaves hProcess
// empty and hThread holding no handle of the program's, under Wine 10 at times the value of one of the
// caller's own handles, which closing would end. The caller waits for what the program does. False, with
// the system's error, when it cannot be started.
bool StartUnixProgram(const std::wstring& program, std::wstring commandLine, const wchar_t* environment = nullptr,
                      const std::wstring& workingFolder = {});
// Starts a Unix program with the arguments (the first is its Unix path); throws when it cannot.
void RunUnixProgram(const std::vector<std::string>& arguments);
// The folder made immutable from the Linux side (chattr +i) for the object's life: its files may be
// written, but no file may be made, renamed or removed in it. Made() is false where that cannot be had
// (chattr needs root and a file system that knows the attribute).
class ImmutableFolder {
 public:
  explicit ImmutableFolder(const std::string& folder);
  ~ImmutableFolder();
  ImmutableFolder(const ImmutableFolder&) = delete;
  ImmutableFolder& operator=(const ImmutableFolder&) = delete;
  bool Made() const { return made_; }

 private:
  std::string folder_;
  bool made_ = false;
};

// The small disk for the tests of a full disk, which scripts/full-disk.sh makes and the test script names
// in ZARVIK_FULL_DISK: its root ("R:\\"), or, when there is none, why (ZARVIK_NO_FULL_DISK).
struct FullDisk {
  std::string root;
  std::string missing;  // set when root is empty
};
FullDisk SmallFullDisk();

// The fault that ZARVIK_E2E_FAULT names (see tests/fixture/fault_hook.cpp), put into a program's thread
// before its input probe, so that the probe notes the inputs that the program then ignores. Without the
// variable it does nothing. On destruction it says on stdout, in the test's output, when the fault took
// effect ("zarvik-e2e: the fault took effect: ..."), so that a check can tell the tests it reached.
class FaultHook {
 public:
  explicit FaultHook(HWND window);
  ~FaultHook();
  FaultHook(const FaultHook&) = delete;
  FaultHook& operator=(const FaultHook&) = delete;

 private:
  HMODULE module_ = nullptr;
  HHOOK hook_ = nullptr;
};
inline constexpr char kFaultMark[] = "zarvik-e2e: the fault took effect: ";

inline constexpr char kMainCaption[] = "Zarvik Ver " ZARVIK_VERSION;

// zarvik.exe started with the arguments; waits until its main window is shown, then watches its thread's
// input with an InputProbe.
class Zarvik {
 public:
  // The locale is the Unix one that its code pages come from (see ProcessOptions::locale).
  explicit Zarvik(std::vector<std::string> arguments = {}, milliseconds timeout = kDefaultTimeout,
                  std::string locale = {});
  // A zarvik.exe of the options' path (a copy elsewhere), arguments and environment.
  static Zarvik Started(const ProcessOptions& options, milliseconds timeout = kDefaultTimeout) {
    return Zarvik(Options{}, options, timeout);
  }

  Process& process() { return process_; }
  HWND MainWindow() const { return main_; }
  RemoteListView List() const;
  // The button whose caption is the text, "&Hide" for instance.
  HWND Button(std::string_view captionUtf8) const;
  // The filter field above the list, and what the text beside it says ("12 of 340").
  HWND FilterField() const;
  std::string CountText() const;
  // Closes the main window from its title bar's close box (WM_CLOSE) and returns the exit code.
  DWORD Close(milliseconds timeout = kDefaultTimeout);

 private:
  struct Options {};  // keeps the constructor below apart from the one of arguments in braces
  Zarvik(Options, const ProcessOptions& options, milliseconds timeout);

  Process process_;
  HWND main_ = nullptr;
  std::unique_ptr<FaultHook> fault_;   // set before the probe, so that the probe sees what it ignores
  std::unique_ptr<InputProbe> probe_;  // on the thread of the main window, which the forms share
};

// zarvik.exe run with a verb as a script runs it, its standard output and error given as pipes that the
// test reads while it runs, or as files read once it has ended.
enum class OutputTo { pipe, file };
struct CommandRun {
  std::optional<DWORD> exitCode;  // empty when it had not ended at the timeout, and was killed
  std::string output, errors;     // the bytes written
  // The classes of the windows of the process seen shown while it ran, looked for every few milliseconds.
  std::vector<std::string> shownWindows;
  milliseconds took;
};
CommandRun RunZarvikCommand(const std::vector<std::string>& arguments, OutputTo to = OutputTo::pipe,
                            milliseconds timeout = kDefaultTimeout);

// Chooses the File menu's item and returns the file dialog that its command shows; fails when the item's
// key reached the menu and no dialog came.
FileDialog ChooseFileCommand(Zarvik& zarvik, char item);

}  // namespace zarvik::e2e
