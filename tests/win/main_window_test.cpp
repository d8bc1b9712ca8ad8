#include "ui/main_window_win.h"

#include <imm.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/win_class.h"
#include "winlist/window_record.h"

namespace zarvik {
namespace {

std::string RowText(HWND list, int row, int column) {
  char text[512] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 512;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// A file system without files: a missing item file loads nothing.
class NoFiles : public FileSystem {
 public:
  bool IsRegularFile(const std::string&) override { return false; }
  std::unique_ptr<FileReader> OpenForReading(const std::string&) override { return nullptr; }
  void SaveFile(const std::string&, std::string_view) override {}
};

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Application.Initialize();
    Application.SetTitle("Zarvik");
    CommandLineArguments.clear();
    ProgramFiles = &files;
  }
  NoFiles files;
  void TearDown() override { Application.DestroyForms(); }
};

struct ListedRow {
  std::string title;
  std::string className;
  std::string handleText;
};

std::vector<ListedRow> Rows(HWND list) {
  std::vector<ListedRow> rows;
  int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) rows.push_back({RowText(list, row, 0), RowText(list, row, 1), RowText(list, row, 2)});
  return rows;
}

const ListedRow* RowOf(const std::vector<ListedRow>& rows, HWND window) {
  for (const ListedRow& row : rows) {
    if (row.handleText == HandleText(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)))) return &row;
  }
  return nullptr;
}

HWND MakeWindow(const char* className, const std::string& title, bool visible) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  return CreateWindowA(className, title.c_str(), WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 20, 20, nullptr,
                       nullptr, nullptr, nullptr);
}

TEST_F(MainWindow, TheListingTakesEveryTitledTopLevelWindowButItsOwnAndTheInputMethodOnes) {
  struct Case {
    const char* name;
    const char* className;
    std::string title;
    bool visible;
    bool listed;
    std::string listedTitle;
  };
  const std::string longTitle(300, 'T');
  const Case cases[] = {
      {"visible", "ListedVisible", "a visible window", true, true, "a visible window"},
      {"hidden", "ListedHidden", "a hidden window", false, true, "a hidden window"},
      {"untitled", "ListedUntitled", "", true, false, ""},
      {"IME2 is not IME", "IME2", "input method look-alike", false, true, "input method look-alike"},
      {"long title", "ListedLong", longTitle, false, true, longTitle.substr(0, 255)},
      {"own title", "ListedOwnTitle", "Zarvik Ver 1.04", false, false, ""},
      {"own title in another case", "ListedOtherCase", "zarvik ver 1.04", false, true, "zarvik ver 1.04"},
  };
  std::vector<HWND> windows;
  for (const Case& test : cases) windows.push_back(MakeWindow(test.className, test.title, test.visible));

  Application.CreateForm(Plovent1);
  std::vector<ListedRow> rows = Rows(Plovent1->ListView1->Handle());
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const Case& test = cases[index];
    SCOPED_TRACE(test.name);
    const ListedRow* row = RowOf(rows, windows[index]);
    ASSERT_EQ(row != nullptr, test.listed);
    if (!row) continue;
    EXPECT_EQ(row->title, test.listedTitle);
    EXPECT_EQ(row->className, test.className);
  }
  HWND inputMethod = ImmGetDefaultIMEWnd(windows[0]);
  ASSERT_NE(inputMethod, nullptr);
  EXPECT_EQ(RowOf(rows, inputMethod), nullptr) << "the thread's Default IME window";
  EXPECT_EQ(RowOf(rows, Application.Handle()), nullptr);
  EXPECT_EQ(RowOf(rows, Plovent1->Handle()), nullptr);
  for (HWND window : windows) DestroyWindow(window);
}

TEST_F(MainWindow, WithAnArgumentEveryListingIsRestrictedToTheItemList) {
  HWND named = MakeWindow("RestrictNamed", "named window", false);
  HWND other = MakeWindow("RestrictOther", "other window", false);
  WinClass::ItemList = std::vector<std::string>{"RestrictNamed,named window"};
  CommandLineArguments = {"no such file.itm"};
  Application.CreateForm(Plovent1);
  std::vector<ListedRow> rows = Rows(Plovent1->ListView1->Handle());
  EXPECT_NE(RowOf(rows, named), nullptr);
  EXPECT_EQ(RowOf(rows, other), nullptr);
  Plovent1->ItemReset1Click(nullptr);
  rows = Rows(Plovent1->ListView1->Handle());
  EXPECT_NE(RowOf(rows, named), nullptr);
  EXPECT_EQ(RowOf(rows, other), nullptr) << "Item Reset does not lift the restriction";
  WinClass::ItemList.reset();
  DestroyWindow(named);
  DestroyWindow(other);
}

}  // namespace
}  // namespace zarvik
