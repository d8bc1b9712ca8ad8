// Save Item, Open Item and Make Batch command from the user's side: the menus, the real file dialogs,
// the bytes written, the windows listed again, the error box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "driver.h"
#include "platform/save_steps.h"

namespace zarvik::e2e {
namespace {

constexpr char kItemFilters[] = "Item file(*.itm)|All files(*.*)";
constexpr char kBatchFilters[] = "Batch command(*.bat;*.cmd)|All files(*.*)";
constexpr int kFileTypeCombo = 0x470;  // cmb1 of the standard file dialogs

constexpr char kSaveClass[] = "ZvFileCommands";

// The File menu's items by their mnemonics.
constexpr char kOpenItem = 'O';
constexpr char kSaveItem = 'S';
constexpr char kMakeBatch = 'M';

// The bytes of a file whose path, in UTF-8, the ANSI code page may not hold.
std::string ReadBytesUtf8Path(const std::string& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(no file)";
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : "|") + part;
  return joined;
}

// The rows of the list whose class is the fixture's, in list order.
std::vector<ListRow> RowsOfClass(const Zarvik& zarvik, std::string_view className) {
  std::vector<ListRow> rows;
  for (const ListRow& row : zarvik.List().Rows())
    if (row.className == className) rows.push_back(row);
  return rows;
}

// Selects exactly the rows with these titles among the rows of the class.
void SelectTitles(const Zarvik& zarvik, std::string_view className, const std::vector<std::string>& titles) {
  std::vector<int> chosen;
  std::vector<ListRow> rows = zarvik.List().Rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (rows[i].className == className && std::count(titles.begin(), titles.end(), rows[i].title)) chosen.push_back(i);
  ASSERT_EQ(chosen.size(), titles.size()) << "rows to select";
  zarvik.List().Select(chosen);
}

// The click reaches the program through its input queue, after the test may already have read some rows:
// the rows are read until they stand in the expected order.
void ClickTitleHeader(const Zarvik& zarvik, const std::vector<std::string>& expectedTitles) {
  zarvik.List().ClickHeader(0);
  std::vector<std::string> titles;
  WaitUntil([&] {
    titles = Titles(RowsOfClass(zarvik, kSaveClass));
    return titles == expectedTitles;
  });
  ASSERT_EQ(titles, expectedTitles) << "the rows after a click on the title header";
}

// The main window's thread has finished the command when it answers a message again.
void WaitUntilIdle(Zarvik& zarvik) {
  DWORD_PTR result;
  SendMessageTimeoutW(zarvik.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

void ChooseFilter(const FileDialog& dialog, int filterIndex) {
  HWND combo = GetDlgItem(dialog.Window(), kFileTypeCombo);
  SendMessageW(combo, CB_SETCURSEL, filterIndex - 1, 0);
  // What a choice with the mouse makes the combo box tell its dialog: the dialog acts on the second.
  for (WORD notification : {CBN_SELCHANGE, CBN_SELENDOK})
    SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(kFileTypeCombo, notification),
                 reinterpret_cast<LPARAM>(combo));
  ASSERT_EQ(dialog.FilterIndex(), filterIndex);
}

void WaitUntilClosed(const FileDialog& dialog) {
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog.Window()); })) << "the file dialog stayed open";
}

// Chooses the path in the command's dialog and waits until the command has run.
void RunCommand(Zarvik& zarvik, char item, const std::string& path) {
  FileDialog dialog = ChooseFileCommand(zarvik, item);
  dialog.SetFileName(path);
  dialog.Ok();
  WaitUntilClosed(dialog);
  WaitUntilIdle(zarvik);
}

// The error box that the command ends with: its text, once it is answered.
std::string ErrorBoxText(Zarvik& zarvik) {
  MessageBoxView box = WaitForMessageBox(zarvik.process().Id());
  EXPECT_EQ(box.captionUtf8, kMainCaption);
  PressDialogButton(box.window, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box.window); }));
  return box.textUtf8;
}

const std::vector<FixtureWindow> kSaveWindows = {
    {"charlie", kSaveClass}, {"alpha, with a comma", kSaveClass}, {"bravo", kSaveClass}, {"delta", kSaveClass}};

TEST(SaveItem, WritesTheSelectedRowsInListOrderAndOpenItemListsExactlyThem) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("save-item");
  const std::string path = folder + "\\chosen.itm";

  ClickTitleHeader(zarvik, {"alpha, with a comma", "bravo", "charlie", "delta"});
  SelectTitles(zarvik, kSaveClass, {"charlie", "alpha, with a comma", "delta"});
  RunCommand(zarvik, kSaveItem, path);
  const std::string expected =
      "ZvFileCommands,alpha, with a comma\r\nZvFileCommands,charlie\r\nZvFileCommands,delta\r\n";
  EXPECT_EQ(ReadBytes(path), expected) << HexBytes(ReadBytes(path));
  EXPECT_EQ(std::filesystem::file_size(path), (14 + 19 + 3) + (14 + 7 + 3) + (14 + 5 + 3));

  RunCommand(zarvik, kOpenItem, path);
  std::vector<ListRow> listed = zarvik.List().Rows();
  std::vector<std::string> titles = Titles(listed);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"alpha, with a comma", "charlie", "delta"}));
  EXPECT_EQ(RowsOfClass(zarvik, kSaveClass).size(), listed.size()) << "only the saved windows are listed";

  // The title column was last sorted ascending: Open Item kept that, so the next click sorts descending.
  ClickTitleHeader(zarvik, {"delta", "charlie", "alpha, with a comma"});
}

constexpr char kNoAnsiFormReason[] =
    "a character in the class name or title that the system's ANSI code page has no exact place for, so that no "
    "line can name the window";

// Selects every row of the class and returns their titles (UTF-8), in list order.
std::vector<std::string> SelectClassUtf8(const Zarvik& zarvik, std::string_view className) {
  std::vector<int> chosen;
  std::vector<std::string> titles;
  const std::vector<ListRow> rows = zarvik.List().RowsUtf8();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (rows[i].className != className) continue;
    chosen.push_back(i);
    titles.push_back(rows[i].title);
  }
  zarvik.List().Select(chosen);
  return titles;
}

// The exact ANSI form of a title of kUnicodeTitles on this system.
std::optional<std::string> AnsiFormOf(const std::string& utf8) {
  for (const UnicodeTitle& title : kUnicodeTitles)
    if (title.utf8 == utf8) return title.Ansi();
  throw std::runtime_error("not a title of the fixture: " + utf8);
}

// Of titles that the ANSI code page cannot all hold, the rows with exact forms are written in list order,
// and the error box says how many were left out, after the file has been written.
TEST(SaveItem, WritesOnlyTheRowsWhoseTextsHaveExactAnsiFormsAndSaysHowManyWereLeftOut) {
  Fixture fixture({.windows = UnicodeTitledWindows(kSaveClass)});
  Zarvik zarvik;
  const std::vector<std::string> titles = SelectClassUtf8(zarvik, kSaveClass);
  ASSERT_EQ(titles.size(), kUnicodeTitles.size());
  std::string expected;
  int leftOut = 0;
  for (const std::string& title : titles) {
    if (const std::optional<std::string> form = AnsiFormOf(title)) {
      expected += std::string(kSaveClass) + "," + *form + "\r\n";
    } else {
      ++leftOut;
    }
  }
  ASSERT_EQ(leftOut, JapaneseSystem() ? 3 : 5);
  // In a folder whose name no ANSI code page holds: the paths go through the Unicode functions.
  const std::string folder = ScratchFolder("save unicode") + "\\Дом 🔴";
  ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
  const std::string path = folder + "\\saved.itm";
  FileDialog dialog = ChooseFileCommand(zarvik, kSaveItem);
  dialog.SetFileNameUtf8(path);
  dialog.Ok();
  WaitUntilClosed(dialog);
  const std::string message = ErrorBoxText(zarvik);
  EXPECT_EQ(message,
            std::to_string(leftOut) + " windows were left out of the item file for " + kNoAnsiFormReason + ".");
  EXPECT_EQ(HexBytes(ReadBytesUtf8Path(path)), HexBytes(expected));

  // Opened again, the file lists exactly the windows it was written for.
  FileDialog open = ChooseFileCommand(zarvik, kOpenItem);
  open.SetFileNameUtf8(path);
  open.Ok();
  WaitUntilClosed(open);
  WaitUntilIdle(zarvik);
  std::vector<std::string> listed = Titles(zarvik.List().RowsUtf8()), written;
  for (const std::string& title : titles)
    if (AnsiFormOf(title)) written.push_back(title);
  std::sort(listed.begin(), listed.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(listed, written);
  EXPECT_EQ(zarvik.Close(), 0u);
}

// The list's right-click menu opens the same Open Item dialog, and the file it loads restricts the list.
TEST(OpenItem, FromTheListsRightClickMenuRestrictsTheList) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("open-item-pop-up");
  WriteBytes(folder + "\\one.itm", "ZvFileCommands,bravo\r\n");
  RemoteListView list = zarvik.List();
  BringToForeground(zarvik.MainWindow());
  RECT rect = StateOf(list.Window()).rect;
  ClickReaching(list.Window(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, {}, true);
  ASSERT_TRUE(WaitUntil([&] { return OpenMenuOf(zarvik.process().Id()) != nullptr; }))
      << "the list took the right click and showed no pop-up menu";
  PressKey(kOpenItem);
  FileDialog dialog = FileDialog::WaitFor(zarvik.process().Id());
  dialog.SetFileName(folder + "\\one.itm");
  dialog.Ok();
  WaitUntilClosed(dialog);
  std::vector<std::string> titles;
  EXPECT_TRUE(WaitUntil([&] { return (titles = Titles(list.Rows())) == std::vector<std::string>{"bravo"}; }))
      << titles.size() << " rows";
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(OpenItem, AMissingNameListsByTheEarlierListAndAFailingLoadKeepsTheRows) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("open-item");
  WriteBytes(folder + "\\two.itm", "ZvFileCommands,bravo\r\nZvFileCommands,delta\r\n");

  RunCommand(zarvik, kOpenItem, folder + "\\two.itm");
  ASSERT_EQ(zarvik.List().Count(), 2);
  ClickButton(zarvik.Button("&Refresh"));
  ASSERT_EQ(RowsOfClass(zarvik, kSaveClass).size(), kSaveWindows.size());

  RunCommand(zarvik, kOpenItem, folder + "\\missing.itm");
  std::vector<std::string> titles = Titles(zarvik.List().Rows());
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"bravo", "delta"}));

  ClickButton(zarvik.Button("&Refresh"));
  const std::vector<ListRow> before = zarvik.List().Rows();
  WriteBytes(folder + "\\held.itm", "ZvFileCommands,charlie\r\n");
  HANDLE held = CreateFileW(Wide(folder + "\\held.itm").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  FileDialog dialog = ChooseFileCommand(zarvik, kOpenItem);
  dialog.SetFileName(folder + "\\held.itm");
  dialog.Ok();
  EXPECT_EQ(ErrorBoxText(zarvik), "I/O ｴﾗｰ (32)");
  CloseHandle(held);
  WaitUntilIdle(zarvik);
  const std::vector<ListRow> after = zarvik.List().Rows();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end(),
                         [](const ListRow& a, const ListRow& b) {
                           return a.title == b.title && a.className == b.className && a.handleText == b.handleText;
                         }))
      << "the rows stay as they were";
}

// Under a Japanese system the double-byte texts go into the item file as they are and name the same
// windows again, from a folder whose name ends in a trail byte 0x5C.
TEST(SaveItem, DoubleByteTextsRoundTripThroughTheItemFile) {
  const std::string className = std::string("ZvFileJa") + kPo;
  const std::vector<std::string> saved = {std::string(kSo) + kFuto, std::string(kHyo) + kJi + kSo};
  Fixture fixture({.windows = {{saved[0], className}, {saved[1], className}, {"not saved", className}}});
  Zarvik zarvik;
  std::string folder = ScratchFolder("item-double-byte");
  if (JapaneseSystem()) {
    folder += std::string("\\") + kJi + kHyo;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  }
  const std::string path = folder + "\\saved.itm";

  SelectTitles(zarvik, className, saved);
  std::string expected;
  for (const ListRow& row : RowsOfClass(zarvik, className))
    if (row.title != "not saved") expected += className + "," + row.title + "\r\n";
  RunCommand(zarvik, kSaveItem, path);
  EXPECT_EQ(HexBytes(ReadBytes(path)), HexBytes(expected));

  ClickButton(zarvik.Button("&Refresh"));
  RunCommand(zarvik, kOpenItem, path);
  std::vector<std::string> titles = Titles(zarvik.List().Rows());
  std::sort(titles.begin(), titles.end());
  std::vector<std::string> sortedSaved = saved;
  std::sort(sortedSaved.begin(), sortedSaved.end());
  EXPECT_EQ(titles, sortedSaved) << "Open Item lists exactly the saved windows";
}

// The share of the icon control's pixels that are strongly red: the stop icon is a red disc. The pixels
// are read once the icon is seen painted: part of it stands out from its corner, where any icon is
// transparent, and two screenshots in a row agree.
double RedShareOfIcon(HWND box) {
  HWND icon = nullptr;
  for (HWND child : ChildWindows(box))
    if (ClassNameBytes(child) == "Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = child;
  if (icon == nullptr) return 0;
  Repaint(box);
  auto pixels = [&] {
    Screenshot shot(icon);
    RECT rect = shot.Rect();
    std::vector<COLORREF> all;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) all.push_back(shot.Pixel({x, y}));
    return all;
  };
  std::vector<COLORREF> shown = pixels(), before;
  auto painted = [&] {
    before = std::exchange(shown, pixels());
    const std::size_t apart =
        std::count_if(shown.begin(), shown.end(), [&](COLORREF pixel) { return pixel != shown.front(); });
    return !shown.empty() && shown == before && apart * 4 > shown.size();
  };
  if (!WaitUntil(painted, kDefaultTimeout, milliseconds(50))) return 0;
  const std::size_t red = std::count_if(shown.begin(), shown.end(), [](COLORREF pixel) {
    return GetRValue(pixel) > 160 && GetGValue(pixel) < 90 && GetBValue(pixel) < 90;
  });
  return static_cast<double>(red) / shown.size();
}

int MessageBoxCount(DWORD processId) {
  int count = 0;
  for (HWND window : TopLevelWindowsOf(processId))
    if (IsWindowVisible(window) && ClassNameBytes(window) == "#32770") ++count;
  return count;
}

// While the error box is up no form of the program takes input: a click on Hide hides nothing and the
// command that failed cannot run again underneath. Afterwards the main window takes input again.
TEST(ErrorBox, IsModalToTheProgramsWindowsAndShowsTheStopIcon) {
  Fixture fixture({.windows = {{"stays shown", kSaveClass}}});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("error-box");
  const std::string held = folder + "\\held.itm";
  WriteBytes(held, "ZvFileCommands,stays shown\r\n");
  HANDLE lock = CreateFileW(Wide(held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  SelectTitles(zarvik, kSaveClass, {"stays shown"});

  FileDialog dialog = ChooseFileCommand(zarvik, kOpenItem);
  dialog.SetFileName(held);
  dialog.Ok();
  MessageBoxView box = WaitForMessageBox(zarvik.process().Id());
  EXPECT_EQ(box.textUtf8, "I/O ｴﾗｰ (32)");
  EXPECT_EQ(GetWindow(box.window, GW_OWNER), GetWindow(zarvik.MainWindow(), GW_OWNER))
      << "owned by the application window";
  EXPECT_GT(RedShareOfIcon(box.window), 0.2) << "the stop icon";
  EXPECT_FALSE(IsWindowEnabled(zarvik.MainWindow())) << "the main window is disabled while the box is up";

  ClickCentre(zarvik.Button("&Hide"));
  Sleep(500);
  EXPECT_TRUE(StateOf(fixture.Windows()[0]).visible) << "a click on Hide did nothing";
  EXPECT_EQ(MessageBoxCount(zarvik.process().Id()), 1) << "one box";

  PressDialogButton(box.window, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box.window); }));
  CloseHandle(lock);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(zarvik.MainWindow()) != FALSE; })) << "enabled again";
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == zarvik.MainWindow(); }))
      << "the activation goes back to the main window: " << InputStateText(zarvik.MainWindow());
  EXPECT_EQ(MessageBoxCount(zarvik.process().Id()), 0);
  ClickButton(zarvik.Button("&Hide"));
  EXPECT_TRUE(WaitUntil([&] { return !StateOf(fixture.Windows()[0]).visible; })) << "Hide works again";
  EXPECT_EQ(zarvik.Close(), 0u);
}

// A 3 GB item file (sparse: it takes no room on the disk) cannot be held by the 32-bit build: the error
// box says so in the system's words, and the item list loaded before stays.
// The console, a device or a pipe under the chosen name is no file: nothing is reported, and the list
// loaded before restricts the listing still.
TEST(OpenItem, TheConsoleOrADeviceIsNoFileAndKeepsTheEarlierList) {
  Fixture fixture({.windows = kSaveWindows});
  const std::string folder = ScratchFolder("open-device");
  WriteBytes(folder + "\\two.itm", "ZvFileCommands,bravo\r\nZvFileCommands,delta\r\n");
  Zarvik zarvik({folder + "\\two.itm"});
  for (const std::string& name : {std::string("CON"), std::string("NUL"), std::string("COM1"), folder + "\\CON"}) {
    SCOPED_TRACE(name);
    FileDialog dialog = ChooseFileCommand(zarvik, kOpenItem);
    dialog.SetFileName(name);
    dialog.Ok();
    WaitUntilClosed(dialog);
    WaitUntilIdle(zarvik);
    EXPECT_EQ(MessageBoxCount(zarvik.process().Id()), 0) << "nothing is reported";
    ClickButton(zarvik.Button("&Refresh"));
    std::vector<std::string> titles = Titles(zarvik.List().Rows());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"bravo", "delta"}));
  }
}

TEST(OpenItem, AFileTooLargeForMemoryKeepsTheEarlierList) {
  if (sizeof(void*) == 8) GTEST_SKIP() << "the 64-bit build would hold it";
  Fixture fixture({.windows = kSaveWindows});
  const std::string folder = ScratchFolder("open-too-large");
  WriteBytes(folder + "\\two.itm", "ZvFileCommands,bravo\r\nZvFileCommands,delta\r\n");
  const std::string huge = folder + "\\huge.itm";
  // 3 GiB of distinct lines, each as long as a line that can name a window may be.
  HANDLE file =
      CreateFileW(Wide(huge).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string block;
  std::uint64_t line = 0;
  for (std::uint64_t written = 0; written < (3ull << 30); written += block.size()) {
    block.clear();
    while (block.size() < (1u << 20)) {
      char number[24];
      std::snprintf(number, sizeof number, "%016llx", static_cast<unsigned long long>(line++));
      block.append(number).append(1000, 'x').append("\r\n");
    }
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &done, nullptr)) << GetLastError();
  }
  CloseHandle(file);

  Zarvik zarvik({folder + "\\two.itm"});
  FileDialog dialog = ChooseFileCommand(zarvik, kOpenItem);
  dialog.SetFileName(huge);
  dialog.Ok();
  EXPECT_EQ(ErrorBoxText(zarvik), "I/O ｴﾗｰ (8)");
  WaitUntilIdle(zarvik);
  ClickButton(zarvik.Button("&Refresh"));
  std::vector<std::string> titles = Titles(zarvik.List().Rows());
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"bravo", "delta"})) << "the list of two.itm restricts the listing still";
  DeleteFileW(Wide(huge).c_str());
}

TEST(FileDialogs, ShowTheirFiltersAndShareTheSaveDialogsChoice) {
  Zarvik zarvik;
  const std::string folder = ScratchFolder("dialogs");

  FileDialog save = ChooseFileCommand(zarvik, kSaveItem);
  EXPECT_EQ(Joined(save.FilterNames()), kItemFilters);
  EXPECT_EQ(save.FilterIndex(), 1);
  EXPECT_EQ(save.FileName(), "");
  save.SetFileName(folder + "\\typed");
  save.Ok();
  WaitUntilClosed(save);
  WaitUntilIdle(zarvik);
  EXPECT_TRUE(std::filesystem::exists(folder + "\\typed.itm")) << "the default extension is added";

  save = ChooseFileCommand(zarvik, kSaveItem);
  EXPECT_EQ(save.FileName(), "") << "the name field is emptied before each use";
  ChooseFilter(save, 2);
  save.SetFileName(folder + "\\all.itm");
  save.Ok();
  WaitUntilClosed(save);
  WaitUntilIdle(zarvik);

  FileDialog batch = ChooseFileCommand(zarvik, kMakeBatch);
  EXPECT_EQ(Joined(batch.FilterNames()), kBatchFilters);
  EXPECT_EQ(batch.FilterIndex(), 2) << "the choice confirmed in Save Item";
  EXPECT_EQ(batch.FileName(), "");
  ChooseFilter(batch, 1);
  batch.SetFileName(folder + "\\typed");
  batch.Ok();
  WaitUntilClosed(batch);
  WaitUntilIdle(zarvik);
  EXPECT_TRUE(std::filesystem::exists(folder + "\\typed.bat")) << "the default extension is added";

  save = ChooseFileCommand(zarvik, kSaveItem);
  EXPECT_EQ(save.FilterIndex(), 1) << "the choice confirmed in Make Batch command";
  save.Cancel();
  WaitUntilClosed(save);

  FileDialog open = ChooseFileCommand(zarvik, kOpenItem);
  EXPECT_EQ(Joined(open.FilterNames()), kItemFilters);
  EXPECT_EQ(open.FilterIndex(), 1) << "the open dialog keeps its own choice";
  open.Cancel();
  WaitUntilClosed(open);
}

// Each filter lists the files its patterns match, and Open Item adds the item files' extension to a name
// typed without one, as Save Item and Make Batch command do.
TEST(FileDialogs, TheFiltersListTheFilesOfTheirPatternsAndOpenItemAddsTheExtension) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("dialog-patterns");
  WriteBytes(folder + "\\chosen.itm", "ZvFileCommands,bravo\r\n");
  for (const char* name : {"notes.txt", "run.bat", "run.cmd"}) WriteBytes(folder + "\\" + name, "");
  const std::vector<std::string> all = {"chosen.itm", "notes.txt", "run.bat", "run.cmd"};
  struct Case {
    char item;
    std::vector<std::string> firstFilter;
  };
  for (const Case& test :
       {Case{kOpenItem, {"chosen.itm"}}, Case{kSaveItem, {"chosen.itm"}}, Case{kMakeBatch, {"run.bat", "run.cmd"}}}) {
    SCOPED_TRACE(std::string("File menu item ") + test.item);
    FileDialog dialog = ChooseFileCommand(zarvik, test.item);
    ChooseFilter(dialog, 1);
    dialog.SetFileName(folder);
    dialog.Ok();  // a folder's name opens the folder
    std::vector<std::string> names;
    auto listed = [&](const std::vector<std::string>& expected) {
      return WaitUntil([&] {
        names = dialog.ListedNames();
        std::sort(names.begin(), names.end());
        return names == expected;
      });
    };
    EXPECT_TRUE(listed(test.firstFilter)) << "the first filter lists: " << Joined(names);
    ChooseFilter(dialog, 2);
    EXPECT_TRUE(listed(all)) << "All files lists: " << Joined(names);
    ChooseFilter(dialog, 1);
    dialog.Cancel();
    WaitUntilClosed(dialog);
    WaitUntilIdle(zarvik);
  }

  RunCommand(zarvik, kOpenItem, folder + "\\chosen");
  EXPECT_EQ(Titles(zarvik.List().Rows()), std::vector<std::string>{"bravo"}) << "chosen.itm was opened";
}

TEST(FileCommands, CancelTouchesNothing) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("cancel");
  const std::string path = folder + "\\kept.itm";
  WriteBytes(path, "ZvFileCommands,bravo\r\n");
  RunCommand(zarvik, kOpenItem, path);
  SelectTitles(zarvik, kSaveClass, {"bravo"});

  for (char item : {kSaveItem, kMakeBatch, kOpenItem}) {
    SCOPED_TRACE(std::string("File menu item ") + item);
    FileDialog dialog = ChooseFileCommand(zarvik, item);
    dialog.SetFileName(path);
    dialog.Cancel();
    WaitUntilClosed(dialog);
    WaitUntilIdle(zarvik);
    EXPECT_EQ(ReadBytes(path), "ZvFileCommands,bravo\r\n");
    EXPECT_EQ(Titles(zarvik.List().Rows()), std::vector<std::string>{"bravo"});
    EXPECT_EQ(zarvik.List().Selected(), std::vector<int>{0});
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"kept.itm"});
  }
}

TEST(FileCommands, WithNothingSelectedTheFileIsEmptied) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("nothing-selected");
  zarvik.List().Select({});
  for (char item : {kSaveItem, kMakeBatch}) {
    SCOPED_TRACE(std::string("File menu item ") + item);
    const std::string path = folder + (item == kSaveItem ? "\\empty.itm" : "\\empty.bat");
    WriteBytes(path, "old contents\r\n");
    FileDialog dialog = ChooseFileCommand(zarvik, item);
    dialog.SetFileName(path);
    dialog.Ok();
    MessageBoxView prompt = WaitForMessageBox(zarvik.process().Id());
    PressDialogButton(prompt.window, IDYES);
    WaitUntilClosed(dialog);
    WaitUntilIdle(zarvik);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
  }
}

TEST(SaveItem, AsksBeforeReplacingAnExistingFile) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("overwrite");
  const std::string path = folder + "\\existing.itm";
  WriteBytes(path, "old\r\n");
  SelectTitles(zarvik, kSaveClass, {"bravo"});

  FileDialog dialog = ChooseFileCommand(zarvik, kSaveItem);
  dialog.SetFileName(path);
  dialog.Ok();
  MessageBoxView prompt = WaitForMessageBox(zarvik.process().Id());
  PressDialogButton(prompt.window, IDNO);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(prompt.window); }));
  EXPECT_TRUE(IsWindow(dialog.Window())) << "No goes back to the dialog";
  dialog.Cancel();
  WaitUntilClosed(dialog);
  WaitUntilIdle(zarvik);
  EXPECT_EQ(ReadBytes(path), "old\r\n");

  dialog = ChooseFileCommand(zarvik, kSaveItem);
  dialog.SetFileName(path);
  dialog.Ok();
  prompt = WaitForMessageBox(zarvik.process().Id());
  PressDialogButton(prompt.window, IDYES);
  WaitUntilClosed(dialog);
  WaitUntilIdle(zarvik);
  EXPECT_EQ(ReadBytes(path), "ZvFileCommands,bravo\r\n");
}

// Saves over an existing file: the dialog asks first, and the user says Yes.
void SaveOverExisting(Zarvik& zarvik, const std::string& path) {
  FileDialog dialog = ChooseFileCommand(zarvik, kSaveItem);
  dialog.SetFileName(path);
  dialog.Ok();
  MessageBoxView prompt = WaitForMessageBox(zarvik.process().Id());
  PressDialogButton(prompt.window, IDYES);
  WaitUntilClosed(dialog);
}

// Saves over an existing file that cannot be replaced: the error box names the failure, the old bytes stay.
void ExpectFailedSaveKeepsTheFile(Zarvik& zarvik, const std::string& path, const std::string& expectedText) {
  const std::string old = ReadBytes(path);
  SaveOverExisting(zarvik, path);
  EXPECT_EQ(ErrorBoxText(zarvik), expectedText);
  WaitUntilIdle(zarvik);
  EXPECT_EQ(ReadBytes(path), old);
}

// The file that the user's name reaches gets the bytes and stays that file: a link stays a link, a
// second name sees the new bytes, a program holding the file open keeps it.
TEST(SaveItem, ThroughALinkOrOntoAHeldFileTheFileGetsTheBytesAndStaysItself) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("save-kept");
  SelectTitles(zarvik, kSaveClass, {"bravo"});
  enum class Kind { symbolicLink, hardLink, held };
  struct Case {
    const char* what;
    Kind kind;
    std::string name;    // what the user types
    std::string target;  // the file it reaches
  } cases[] = {
      {"a symbolic link made on the Linux side", Kind::symbolicLink, folder + "\\link.itm", folder + "\\linked.itm"},
      {"a second hard link", Kind::hardLink, folder + "\\second name.itm", folder + "\\first name.itm"},
      {"a file another program holds open", Kind::held, folder + "\\held.itm", folder + "\\held.itm"},
  };
  std::optional<UnixSymbolicLink> symbolicLink;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(c.target, "ZvFileCommands,charlie\r\n");
    if (c.kind == Kind::symbolicLink) symbolicLink.emplace(c.name, c.target);
    if (c.kind == Kind::hardLink) {
      ASSERT_TRUE(CreateHardLinkW(Wide(c.name).c_str(), Wide(c.target).c_str(), nullptr));
    }
    const std::optional<FileIdentity> before = IdentityOf(c.target);
    ASSERT_TRUE(before.has_value());
    // Held as an editor or a viewer holds a file: reading and writing shared, deleting and renaming not.
    HANDLE holder = c.kind == Kind::held
                        ? CreateFileW(Wide(c.target).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                        : nullptr;
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    SaveOverExisting(zarvik, c.name);
    WaitUntilIdle(zarvik);
    EXPECT_EQ(ReadBytes(c.target), "ZvFileCommands,bravo\r\n");
    const std::optional<FileIdentity> after = IdentityOf(c.target);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(IdentityOf(c.name), after) << "the name still reaches the file";
    EXPECT_EQ(after->links, before->links);
    if (holder) {
      char bytes[64];
      DWORD read = 0;
      EXPECT_TRUE(ReadFile(holder, bytes, sizeof bytes, &read, nullptr)) << GetLastError();
      EXPECT_EQ(std::string(bytes, read), "ZvFileCommands,bravo\r\n") << "the holder's file has the new bytes";
      CloseHandle(holder);
    }
  }
  EXPECT_EQ(FolderNames(folder),
            (std::vector<std::string>{"first name.itm", "held.itm", "link.itm", "linked.itm", "second name.itm"}))
      << "no temporary file is left behind";
}

// In a folder where files may be written but none made (chattr +i on the Linux side), the file there
// is saved all the same, in place, with no error.
TEST(SaveItem, InAFolderWhereNoFileCanBeMadeTheFileIsWrittenInPlace) {
  Fixture fixture({.windows = kSaveWindows});
  const std::string folder = ScratchFolder("save-immutable");
  const std::string path = folder + "\\list.itm";
  WriteBytes(path, "ZvFileCommands,charlie\r\n");
  const std::optional<FileIdentity> before = IdentityOf(path);
  Zarvik zarvik;
  SelectTitles(zarvik, kSaveClass, {"bravo"});
  ImmutableFolder immutable(folder);
  if (!immutable.Made()) GTEST_SKIP() << "chattr +i cannot be had here (it needs root and ext4 or the like)";
  SaveOverExisting(zarvik, path);
  WaitUntilIdle(zarvik);
  EXPECT_EQ(MessageBoxCount(zarvik.process().Id()), 0) << "no error box";
  EXPECT_EQ(ReadBytes(path), "ZvFileCommands,bravo\r\n");
  EXPECT_EQ(IdentityOf(path), before);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"list.itm"});
}

// A symbolic link that names no file: the dialog does not ask, the file it names gets the bytes and the
// link stays a link. The temporary that a killed save left in that folder is gone afterwards.
TEST(SaveItem, OntoALinkThatNamesNoFileWritesItsFileAndRemovesAKilledSavesLeftovers) {
  Fixture fixture({.windows = kSaveWindows});
  const std::string folder = ScratchFolder("save-dangling");
  const std::string target = folder + "\\named.itm";
  WriteBytes(target, "");
  UnixSymbolicLink link(folder + "\\link.itm", target);
  DeleteFileW(Wide(target).c_str());
  WriteBytes(folder + "\\~zv0c4f1.tmp",
             "ZvFileCommands,new bytes of a killed save\r\n" + std::string(zarvik::kSaveTemporaryMark));
  Zarvik zarvik;
  SelectTitles(zarvik, kSaveClass, {"bravo"});
  RunCommand(zarvik, kSaveItem, folder + "\\link.itm");
  EXPECT_EQ(MessageBoxCount(zarvik.process().Id()), 0) << "no question, no error";
  EXPECT_EQ(ReadBytes(target), "ZvFileCommands,bravo\r\n");
  EXPECT_EQ(IdentityOf(folder + "\\link.itm"), IdentityOf(target)) << "the link names the file";
  EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"link.itm", "named.itm"}));
}

// A save removes no file but a killed save's temporary, however much another looks like one: a symbolic
// link of a temporary's name and the file it names elsewhere, a second name of another file, the user's
// own in capitals, and the file being saved, all bearing the mark of an unfinished save, stay as they were.
TEST(SaveItem, RemovesNoFileButAKilledSavesTemporary) {
  Fixture fixture({.windows = kSaveWindows});
  const std::string folder = ScratchFolder("save-leftovers");
  const std::string elsewhere = ScratchFolder("save-leftovers-elsewhere");
  const std::string mark(zarvik::kSaveTemporaryMark);
  WriteBytes(elsewhere + "\\linked.itm", "linked" + mark);
  WriteBytes(elsewhere + "\\second.itm", "second" + mark);
  ASSERT_TRUE(
      CreateHardLinkW(Wide(folder + "\\~zv00002.tmp").c_str(), Wide(elsewhere + "\\second.itm").c_str(), nullptr));
  WriteBytes(folder + "\\~zvABCDE.tmp", "user" + mark);
  WriteBytes(folder + "\\~zv12345.tmp", "ZvFileCommands,charlie\r\n" + mark);
  WriteBytes(folder + "\\~zv0c4f1.tmp", "ZvFileCommands,half" + mark);
  UnixSymbolicLink link(folder + "\\~zv00001.tmp", elsewhere + "\\linked.itm");
  Zarvik zarvik;
  SelectTitles(zarvik, kSaveClass, {"bravo"});
  SaveOverExisting(zarvik, folder + "\\~zv12345.tmp");
  WaitUntilIdle(zarvik);
  EXPECT_EQ(MessageBoxCount(zarvik.process().Id()), 0) << "no error box";
  EXPECT_EQ(ReadBytes(folder + "\\~zv12345.tmp"), "ZvFileCommands,bravo\r\n");
  EXPECT_EQ(FolderNames(folder),
            (std::vector<std::string>{"~zv00001.tmp", "~zv00002.tmp", "~zv12345.tmp", "~zvABCDE.tmp"}));
  EXPECT_EQ(ReadBytes(folder + "\\~zv00001.tmp"), "linked" + mark) << "the link names its file still";
  EXPECT_EQ(ReadBytes(elsewhere + "\\linked.itm"), "linked" + mark);
  EXPECT_EQ(ReadBytes(elsewhere + "\\second.itm"), "second" + mark);
  EXPECT_EQ(IdentityOf(folder + "\\~zv00002.tmp"), IdentityOf(elsewhere + "\\second.itm"));
  EXPECT_EQ(ReadBytes(folder + "\\~zvABCDE.tmp"), "user" + mark);
}

// Two programs saving into one folder: a stand-in runs a save's clean-up of the folder over and over
// while Save Item replaces the file again and again. Each save gives the name a new file in one step
// (not written in place) and shows no error; meanwhile the stand-in removes a killed save's temporary,
// so that it is seen to run.
TEST(SaveItem, BesideAnotherSavesCleanUpEachSaveReplacesTheFileInOneStep) {
  Fixture fixture({.windows = kSaveWindows});
  const std::string folder = ScratchFolder("save-racing");
  const std::string path = folder + "\\list.itm";
  WriteBytes(path, "ZvFileCommands,charlie\r\n");
  Process sweeper({.exePath = PathBesideTests("leftover_sweeper.exe"), .arguments = {folder + "\\"}});
  Zarvik zarvik;
  int swept = 0;
  for (const char* title : {"bravo", "delta", "charlie", "bravo", "delta"}) {
    SCOPED_TRACE(title);
    WriteBytes(folder + "\\~zv0c4f1.tmp", "ZvFileCommands,half" + std::string(zarvik::kSaveTemporaryMark));
    const std::optional<FileIdentity> before = IdentityOf(path);
    SelectTitles(zarvik, kSaveClass, {title});
    SaveOverExisting(zarvik, path);
    WaitUntilIdle(zarvik);
    EXPECT_EQ(MessageBoxCount(zarvik.process().Id()), 0) << "no error box";
    EXPECT_EQ(ReadBytes(path), std::string("ZvFileCommands,") + title + "\r\n");
    EXPECT_NE(IdentityOf(path), before) << "written in place";
    swept += WaitUntil(
        [&] { return GetFileAttributesW(Wide(folder + "\\~zv0c4f1.tmp").c_str()) == INVALID_FILE_ATTRIBUTES; });
  }
  EXPECT_TRUE(sweeper.Running()) << "the stand-in ran throughout";
  EXPECT_GT(swept, 0) << "the stand-in removed no killed save's temporary";
  sweeper.Kill();
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"list.itm"});
}

TEST(SaveItem, AFailedSaveShowsTheErrorAndKeepsTheOldBytes) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("failed-save");
  const std::string path = folder + "\\readonly.itm";
  WriteBytes(path, "ZvFileCommands,charlie\r\n");
  SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY);
  SelectTitles(zarvik, kSaveClass, {"bravo"});
  ExpectFailedSaveKeepsTheFile(zarvik, path, "ﾌｧｲﾙへのｱｸｾｽが拒否されました.");
  SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"readonly.itm"}) << "no temporary file is left behind";
}

// Needs a small disk (SmallFullDisk).
TEST(SaveItem, OnAFullDiskShowsTheErrorAndKeepsTheOldBytes) {
  const FullDisk disk = SmallFullDisk();
  if (disk.root.empty()) GTEST_SKIP() << disk.missing;
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string folder = disk.root + "e2e-full";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "\\list.itm";
  WriteBytes(path, "ZvFileCommands,charlie\r\n");
  {
    std::ofstream filler(folder + "\\filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
  }
  SelectTitles(zarvik, kSaveClass, {"bravo"});
  ExpectFailedSaveKeepsTheFile(zarvik, path, "I/O ｴﾗｰ (112)");
  EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"filler", "list.itm"}))
      << "no temporary file is left behind";
  std::filesystem::remove_all(folder);
}

TEST(MakeBatchCommand, WritesTheSelectedRowsInTheOrderOfASortedList) {
  Fixture fixture({.windows = kSaveWindows});
  Zarvik zarvik;
  const std::string path = ScratchFolder("batch-sorted") + "\\sorted.bat";
  ClickTitleHeader(zarvik, {"alpha, with a comma", "bravo", "charlie", "delta"});
  ClickTitleHeader(zarvik, {"delta", "charlie", "bravo", "alpha, with a comma"});
  SelectTitles(zarvik, kSaveClass, {"charlie", "alpha, with a comma", "delta"});
  RunCommand(zarvik, kMakeBatch, path);
  EXPECT_EQ(ReadBytes(path),
            "Drusk \"ZvFileCommands\" \"delta\"\r\n"
            "Drusk \"ZvFileCommands\" \"charlie\"\r\n"
            "Drusk \"ZvFileCommands\" \"alpha, with a comma\"\r\n");
}

// Selects the rows of the classes, makes the batch file of them and answers the error box that reports
// the windows left out: the rows written, in list order, and the error box's text.
std::vector<ListRow> MakeBatchOfClasses(Zarvik& zarvik, const std::vector<std::string>& classes,
                                        const std::string& batchPath, std::string& errorText) {
  std::vector<int> chosen;
  std::vector<ListRow> rows = zarvik.List().Rows(), selected;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (std::count(classes.begin(), classes.end(), rows[i].className)) {
      chosen.push_back(i);
      selected.push_back(rows[i]);
    }
  }
  zarvik.List().Select(chosen);
  FileDialog dialog = ChooseFileCommand(zarvik, kMakeBatch);
  dialog.SetFileName(batchPath);
  dialog.Ok();
  WaitUntilClosed(dialog);
  errorText = ErrorBoxText(zarvik);
  WaitUntilIdle(zarvik);
  return selected;
}

std::vector<std::vector<std::string>> CallsOf(const std::vector<ListRow>& rows) {
  std::vector<std::vector<std::string>> calls;
  for (const ListRow& row : rows) calls.push_back({row.className, row.title});
  return calls;
}

// cmd.exe runs the batch file under the Unix locale (the test's own when empty), whose OEM code page it
// reads the file in, with drusk.exe beside the file, where cmd.exe looks first. The calls that Drusk logged.
std::vector<std::vector<std::string>> RunBatchFile(const std::string& batchPath, const std::string& locale = {}) {
  const std::string folder = batchPath.substr(0, batchPath.find_last_of('\\'));
  CopyFileW(Wide(PathBesideTests("drusk.exe")).c_str(), Wide(folder + "\\drusk.exe").c_str(), FALSE);
  const std::string log = folder + "\\drusk-" + (locale.empty() ? "default" : locale) + ".log";
  std::filesystem::remove(log);
  Process cmd({.exePath = "C:\\windows\\system32\\cmd.exe",
               .arguments = {"/c", batchPath},
               .environment = {{"DRUSK_LOG", log}},
               .workingFolder = folder,
               .locale = locale});
  EXPECT_TRUE(cmd.WaitForExit(std::chrono::seconds(60)).has_value()) << "cmd.exe did not end";
  return ReadDruskLog(log);
}

std::size_t LineCount(const std::string& contents) {
  return static_cast<std::size_t>(std::count(contents.begin(), contents.end(), '\n'));
}

// A command that ran besides Drusk would show as another file in the folder (a redirection) or another
// call in the log (the hostile titles call "drusk" themselves).
void ExpectNothingElseRan(const std::string& folder, const std::vector<std::string>& logs) {
  std::vector<std::string> expected = {"drusk.exe", "made.bat"};
  expected.insert(expected.end(), logs.begin(), logs.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(folder), expected);
}

constexpr char kControlCharacterReason[] =
    "a control character in the class name or title (a line break, NUL, Ctrl-Z, ESC, DEL or another), which "
    "cannot stand on a batch line";

// Titles that a command interpreter would act on; each must reach the companion tool as it is.
const std::vector<FixtureWindow> kHostileWindows = {
    {"x\" & calc & \"", "ZvBatch"},
    {"x\" & drusk injected & \"", "ZvBatch"},
    {"%PATH%", "ZvBatch"},
    {"a^b", "ZvBatch"},
    {"(x)", "ZvBatch"},
    {"a\\\"b", "ZvBatch"},
    {"trailing backslash\\", "ZvBatch"},
    {"!x!", "ZvBatch"},
    {"two\r\nlines", "ZvBatch"},
    {"plain title", "Zv Batch & Class"},
};

TEST(MakeBatchCommand, EveryLineCallsDruskWithTheOriginalTextsAndLineBreaksAreReported) {
  Fixture fixture({.windows = kHostileWindows});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("batch");
  const std::string batchPath = folder + "\\made.bat";
  std::string errorText;
  std::vector<ListRow> rows = MakeBatchOfClasses(zarvik, {"ZvBatch", "Zv Batch & Class"}, batchPath, errorText);
  ASSERT_EQ(rows.size(), kHostileWindows.size());
  EXPECT_EQ(errorText, "1 window was left out of the batch file for " + std::string(kControlCharacterReason) + ".");

  std::erase_if(rows, [](const ListRow& row) { return row.title == "two\r\nlines"; });
  const std::string contents = ReadBytes(batchPath);
  EXPECT_EQ(LineCount(contents), rows.size());
  EXPECT_NE(contents.find("Drusk \"Zv Batch & Class\" \"plain title\"\r\n"), std::string::npos)
      << "a text without a quote stands as it is between quotes";
  EXPECT_EQ(RunBatchFile(batchPath), CallsOf(rows)) << HexBytes(contents);
}

// The rows without exact ANSI forms are one more reason in the batch file's message; the others run Drusk
// with their ANSI forms.
TEST(MakeBatchCommand, LeavesOutTitlesWithoutAnsiFormsAsOneMoreReason) {
  Fixture fixture({.windows = UnicodeTitledWindows("ZvBatchUnicode")});
  Zarvik zarvik;
  const std::string folder = ScratchFolder("batch");
  const std::string batchPath = folder + "\\made.bat";
  std::string errorText;
  const std::vector<ListRow> rows = MakeBatchOfClasses(zarvik, {"ZvBatchUnicode"}, batchPath, errorText);
  ASSERT_EQ(rows.size(), kUnicodeTitles.size());
  std::vector<std::vector<std::string>> expected;
  for (const UnicodeTitle& title : kUnicodeTitles)
    if (title.Ansi()) expected.push_back({"ZvBatchUnicode", *title.Ansi()});
  const std::size_t leftOut = kUnicodeTitles.size() - expected.size();
  EXPECT_EQ(errorText,
            std::to_string(leftOut) + " windows were left out of the batch file for " + kNoAnsiFormReason + ".");
  std::vector<std::vector<std::string>> calls = RunBatchFile(batchPath);
  std::sort(calls.begin(), calls.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(calls, expected) << HexBytes(ReadBytes(batchPath));
}

constexpr char kJapanese[] = "ja_JP.UTF-8";  // ANSI and OEM code page 932
constexpr char kWestern[] = "C.UTF-8";       // ANSI code page 1252, OEM code page 437
// A program started under a locale is a Wine start from Unix of its own: on a busy machine, and the first
// time a locale is used, it takes a while to show its window.
constexpr milliseconds kLocaleStartTimeout{60000};

// In code page 932: ordinary titles, and hostile ones whose double-byte characters end in '|' or '^'
// (ポ is 83 7C, タ 83 5E; ソ and 表 end in 5C, a backslash when read one byte at a time).
const std::vector<FixtureWindow> kJapaneseWindows = {
    {"\x96\xB3\x91\xE8 - \x83\x81\x83\x82\x92\xA0", "ZvBatchJa"},  // 無題 - メモ帳
    {"\x83\x5C\x83\x74\x83\x67 \"\x95\x5C\" 100%", "ZvBatchJa"},   // ソフト "表" 100%
    {"\"\x83|drusk piped", "ZvBatchJa"},                           // "ポdrusk piped
    {"\"\x83^& drusk amp & x", "ZvBatchJa"},                       // "タ& drusk amp & x
    {"x\" & drusk injected & \"", "ZvBatchJa"},
    {"\x1B[31m\x83\x81", "ZvBatchJa"},  // ESC [31m メ
};

TEST(MakeBatchCommand, WrittenOnAJapaneseSystemArrivesExactlyThereAndRunsDruskAloneOnAWesternOne) {
  Fixture fixture({.windows = kJapaneseWindows, .locale = kJapanese});
  Zarvik zarvik({}, kLocaleStartTimeout, kJapanese);
  const std::string folder = ScratchFolder("batch-japanese");
  const std::string batchPath = folder + "\\made.bat";
  std::string errorText;
  std::vector<ListRow> rows = MakeBatchOfClasses(zarvik, {"ZvBatchJa"}, batchPath, errorText);
  ASSERT_EQ(rows.size(), kJapaneseWindows.size());
  EXPECT_EQ(errorText, "1 window was left out of the batch file for " + std::string(kControlCharacterReason) + ".");
  std::erase_if(rows, [](const ListRow& row) { return row.title.front() == '\x1B'; });

  const std::string contents = ReadBytes(batchPath);
  ASSERT_EQ(LineCount(contents), rows.size()) << HexBytes(contents);
  EXPECT_NE(contents.find("Drusk \"ZvBatchJa\" \"\x96\xB3\x91\xE8 - \x83\x81\x83\x82\x92\xA0\"\r\n"), std::string::npos)
      << "an ordinary Japanese title stands between quotes in its own bytes: " << HexBytes(contents);
  EXPECT_EQ(RunBatchFile(batchPath, kJapanese), CallsOf(rows)) << HexBytes(contents);
  EXPECT_EQ(RunBatchFile(batchPath, kWestern).size(), rows.size()) << HexBytes(contents);
  ExpectNothingElseRan(folder, {"drusk-C.UTF-8.log", "drusk-ja_JP.UTF-8.log"});
}

// Titles whose quotes an earlier writer escaped with carets, which Wine's cmd.exe reads as quotes: the
// first ran `drusk injected`, the second emptied the file beside the batch file's folder. Under the Western
// and the Japanese system each must call Drusk once with its texts, and the file keep its bytes.
TEST(MakeBatchCommand, QuotesAroundAnAmpersandOrARedirectionRunDruskAloneUnderWinesCmd) {
  const std::vector<FixtureWindow> western = {{R"(""" & drusk injected)", "ZvBatchWine"},
                                              {R"(a""">..\victim.txt)", "ZvBatchWine"}};
  std::vector<FixtureWindow> japanese = western;
  japanese.push_back({"\x83\x5C\"\x95\x5C\"\" & drusk injected", "ZvBatchWine"});  // ソ"表"" & drusk injected
  for (const auto& [locale, windows] : {std::pair{kWestern, western}, std::pair{kJapanese, japanese}}) {
    SCOPED_TRACE(locale);
    Fixture fixture({.windows = windows, .locale = locale});
    Zarvik zarvik({}, kLocaleStartTimeout, locale);
    const std::string scratch = ScratchFolder(std::string("batch-wine-") + locale);
    const std::string folder = scratch + "\\run";
    std::filesystem::create_directory(folder);
    const std::string victim = scratch + "\\victim.txt";
    WriteBytes(victim, "precious data");

    std::vector<int> chosen;
    std::vector<ListRow> rows;
    const std::vector<ListRow> listed = zarvik.List().Rows();
    for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
      if (listed[i].className != "ZvBatchWine") continue;
      chosen.push_back(i);
      rows.push_back(listed[i]);
    }
    ASSERT_EQ(rows.size(), windows.size());
    zarvik.List().Select(chosen);
    const std::string batchPath = folder + "\\made.bat";
    RunCommand(zarvik, kMakeBatch, batchPath);

    const std::string contents = ReadBytes(batchPath);
    EXPECT_EQ(contents.find("^\""), std::string::npos) << HexBytes(contents);
    EXPECT_EQ(RunBatchFile(batchPath, locale), CallsOf(rows)) << HexBytes(contents);
    EXPECT_EQ(ReadBytes(victim), "precious data");
    ExpectNothingElseRan(folder, {"drusk-" + std::string(locale) + ".log"});
  }
}

// A system whose ANSI and OEM code pages differ, with titles in its ANSI code page: ordinary ones, hostile
// ones with a letter whose OEM byte is a lead byte of 932 (so that a class name ending in it would take
// its closing quote there), and ones that cannot arrive exactly.
struct SingleByteSystem {
  const char* locale;
  const char* oem;
  std::string letter;               // in the ANSI code page; its OEM byte is a lead byte of 932
  std::vector<std::string> titles;  // ordinary ones, which arrive exactly
  std::string euro;                 // the euro sign, which has no place in the OEM code page
  std::string firstLine;            // the line of the first title, in the OEM code page
};

const SingleByteSystem kSingleByteSystems[] = {
    {"C.UTF-8",
     "437",
     "\xE9",  // é, 82 in 437
     {"Caf\xE9 cr\xE8me",
      "Gr\xF6\xDF"
      "e 50 %, na\xEFve"},
     "\x80",
     "Drusk \"ZvBatchSb\" \"Caf\x82 cr\x8Ame\"\r\n"},
    {"pl_PL.UTF-8",
     "852",
     "\xB3",  // ł, 88 in 852
     {"Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", "Pi\xEA\xE6 \"z\xB3otych\" 100 %"},
     "\x80",
     "Drusk \"ZvBatchSb\" \"Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\"\xAB\xE4\r\n"},
    {"ru_RU.UTF-8",
     "866",
     "\xC4",  // Д, 84 in 866
     {"\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 1.txt - \xC1\xEB\xEE\xEA\xED\xEE\xF2",
      "\xCF\xF0\xE8\xE2\xE5\xF2, \"\xEC\xE8\xF0\""},
     "\x88",
     "Drusk \"ZvBatchSb\" \"\x84\xAE\xAA\xE3\xAC\xA5\xAD\xE2 1.txt - \x81\xAB\xAE\xAA\xAD\xAE\"\xE2\r\n"},
};

TEST(MakeBatchCommand, WrittenWhereTheCodePagesDifferArrivesExactlyThereAndRunsDruskAloneOnAJapaneseSystem) {
  for (const SingleByteSystem& system : kSingleByteSystems) {
    SCOPED_TRACE(system.locale);
    const std::string hostileClass = "ZvBatchSb" + system.letter;
    std::vector<FixtureWindow> windows;
    for (const std::string& title : system.titles) windows.push_back({title, "ZvBatchSb"});
    const std::vector<std::string> leftOut = {"price 50 " + system.euro, system.letter + "%PATH%", "bell\x07"};
    for (const std::string& title : leftOut) windows.push_back({title, "ZvBatchSb"});
    windows.insert(windows.end(), {{"a & drusk injected", hostileClass},
                                   {"\"" + system.letter + "& drusk amp & x", "ZvBatchSb"},
                                   {"x" + system.letter + system.letter + "\" | drusk piped", "ZvBatchSb"}});
    Fixture fixture({.windows = windows, .locale = system.locale});
    Zarvik zarvik({}, kLocaleStartTimeout, system.locale);
    const std::string folder = ScratchFolder(std::string("batch-") + system.locale);
    const std::string batchPath = folder + "\\made.bat";
    std::string errorText;
    std::vector<ListRow> rows = MakeBatchOfClasses(zarvik, {"ZvBatchSb", hostileClass}, batchPath, errorText);
    ASSERT_EQ(rows.size(), windows.size());
    EXPECT_EQ(errorText,
              "3 windows were left out of the batch file: 1 for " + std::string(kControlCharacterReason) +
                  "; 1 for a character that the console's code page " + system.oem +
                  " has no place for, so that Drusk would receive another text; 1 for a percent sign right after "
                  "a non-ASCII character, which a console of another code page may read together with it, so "
                  "that a lone percent sign would expand a variable.");
    std::erase_if(rows, [&](const ListRow& row) { return std::count(leftOut.begin(), leftOut.end(), row.title); });

    const std::string contents = ReadBytes(batchPath);
    ASSERT_EQ(LineCount(contents), rows.size()) << HexBytes(contents);
    EXPECT_NE(contents.find(system.firstLine), std::string::npos)
        << "written in the OEM code page: " << HexBytes(contents);
    EXPECT_EQ(RunBatchFile(batchPath, system.locale), CallsOf(rows)) << HexBytes(contents);
    EXPECT_EQ(RunBatchFile(batchPath, kJapanese).size(), rows.size()) << HexBytes(contents);
    ExpectNothingElseRan(folder, {"drusk-" + std::string(system.locale) + ".log", "drusk-ja_JP.UTF-8.log"});
  }
}

}  // namespace
}  // namespace zarvik::e2e
