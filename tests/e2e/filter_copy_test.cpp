// The filter field above the list, Copy and Select All, from the user's side: keys typed into the real
// program, the rows read from its list, the copied text read back from the clipboard.
#include <gtest/gtest.h>

#include "driver.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;

HWND FocusOf(HWND window) {
  GUITHREADINFO info{sizeof(info)};
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

HWND WindowOfRow(const ListRow& row) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoul(row.handleText.c_str(), nullptr, 16)));
}

// The indexes (into the fixture's windows) of the rows in view that are the fixture's, in list order;
// every other row in view is counted in others.
std::vector<int> FixtureRowsInView(const Zarvik& zarvik, const Fixture& fixture, int* others = nullptr) {
  std::vector<int> found;
  if (others) *others = 0;
  for (const ListRow& row : zarvik.List().Rows()) {
    auto at = std::find(fixture.Windows().begin(), fixture.Windows().end(), WindowOfRow(row));
    if (at != fixture.Windows().end()) {
      found.push_back(static_cast<int>(at - fixture.Windows().begin()));
    } else if (others) {
      ++*others;
    }
  }
  return found;
}

std::vector<int> Sorted(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  return values;
}

// Ctrl+F from wherever the focus is, then the text typed over what the field held; returns once the field
// holds the text. The field is the program's: its text is read from it, not guessed.
void Filter(Zarvik& zarvik, std::wstring_view text) {
  PressKeys({VK_CONTROL, 'F'});
  HWND field = zarvik.FilterField();
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(zarvik.MainWindow()) == field; }, milliseconds(3000)))
      << "Ctrl+F moves the focus into the filter field; " << InputStateText(zarvik.MainWindow());
  if (text.empty()) {
    PressKey(VK_DELETE);
  } else {
    TypeText(text);
  }
  ASSERT_TRUE(WaitUntil([&] { return ControlTextUtf8(field) == Utf8(text); }, milliseconds(3000)))
      << "the field holds " << ControlTextUtf8(field);
}

std::string CountOf(std::size_t shown, std::size_t listed) {
  return std::to_string(shown) + " of " + std::to_string(listed);
}

void FocusList(const Zarvik& zarvik) {
  ClickCentre(zarvik.List().Window());
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(zarvik.MainWindow()) == zarvik.List().Window(); }))
      << "the list did not take the focus";
}

TEST(Filter, FindsAWordInATitleAClassOrAProcessInAnyCaseAndSaysHowManyRowsShow) {
  Fixture fixture({.windows = {{"alpha Zebrafinch one", "ZvFilterRows"},
                               {"beta", "ZvZebrafinchClass"},
                               {"gamma hidden", "ZvFilterRows", Mode::hidden},
                               {"Новый Мир", "ZvFilterUnicode", Mode::shown, true}}});
  Zarvik zarvik;
  const std::size_t listed = zarvik.List().Rows().size();
  EXPECT_EQ(zarvik.CountText(), CountOf(listed, listed)) << "every row in view before a filter";
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  struct Case {
    const char* name;
    std::wstring typed;
    std::vector<int> rows;  // the fixture's rows in view
    bool onlyThese;         // and no other row
  } cases[] = {
      {"a word inside a title and a class, in another case", L"EBRAFIN", {0, 1}, true},
      {"a class alone", L"zvzebra", {1}, true},
      {"the process's name, the hidden window too", L"ixture.EX", {0, 1, 2, 3}, true},
      {"a Cyrillic word in another case", L"мИР", {3}, true},
      {"nothing holds it", L"no such word zq", {}, true},
      {"the field emptied: every row again", L"", {0, 1, 2, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Filter(zarvik, c.typed);
    int others = 0;
    std::vector<int> rows;
    // The list narrows as the program takes the change it was told of: read until it stands.
    WaitUntil([&] {
      rows = Sorted(FixtureRowsInView(zarvik, fixture, &others));
      return rows == c.rows && (!c.onlyThese || others == 0);
    });
    EXPECT_EQ(rows, c.rows);
    if (c.onlyThese) {
      EXPECT_EQ(others, 0) << "rows of other windows in view";
    }
    EXPECT_EQ(zarvik.CountText(), CountOf(zarvik.List().Rows().size(), listed));
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(Filter, RefreshItemResetAndASortKeepIt) {
  Fixture fixture(
      {.windows = {{"keep charlie", "ZvFilterKept"}, {"drop delta", "ZvFilterKept"}, {"keep alpha", "ZvFilterKept"}}});
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  Filter(zarvik, L"Keep");
  ASSERT_TRUE(WaitUntil([&] { return Sorted(FixtureRowsInView(zarvik, fixture)) == std::vector<int>{0, 2}; }));
  const std::string count = zarvik.CountText();

  ClickButton(zarvik.Button("&Refresh"));
  EXPECT_EQ(Sorted(FixtureRowsInView(zarvik, fixture)), (std::vector<int>{0, 2})) << "after Refresh";
  EXPECT_EQ(zarvik.CountText(), count);
  ChooseMenuItemFromMenuBar(zarvik.MainWindow(), 'E', 'R');
  EXPECT_TRUE(WaitUntil([&] {
    return Sorted(FixtureRowsInView(zarvik, fixture)) == std::vector<int>{0, 2};
  })) << "after Item Reset";
  EXPECT_EQ(zarvik.CountText(), count);

  zarvik.List().ClickHeader(0);
  EXPECT_TRUE(WaitUntil([&] {
    return FixtureRowsInView(zarvik, fixture) == std::vector<int>{2, 0};
  })) << "the rows shown sorted by title";
  // The row out of view was sorted too: emptied, the filter shows every row in title order.
  Filter(zarvik, L"");
  EXPECT_TRUE(WaitUntil([&] { return FixtureRowsInView(zarvik, fixture) == std::vector<int>{1, 2, 0}; }));
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(Filter, HideAndSaveItemActOnTheSelectedRowsInViewOnly) {
  Fixture fixture(
      {.windows = {{"keep one", "ZvFilterActs"}, {"drop two", "ZvFilterActs"}, {"keep three", "ZvFilterActs"}}});
  Zarvik zarvik;
  const std::vector<ListRow> rows = zarvik.List().Rows();
  std::vector<int> all;
  for (HWND window : fixture.Windows()) all.push_back(ListedRowOf(rows, window));
  zarvik.List().Select(Sorted(all));
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  Filter(zarvik, L"keep");
  ASSERT_TRUE(WaitUntil([&] { return Sorted(FixtureRowsInView(zarvik, fixture)) == std::vector<int>{0, 2}; }));
  EXPECT_EQ(zarvik.List().Selected().size(), 2u) << "the selected rows still in view stay selected";

  ClickButton(zarvik.Button("&Hide"));
  for (int index : {0, 2}) EXPECT_TRUE(WaitUntil([&] { return !StateOf(fixture.Windows()[index]).visible; })) << index;
  Sleep(300);
  EXPECT_TRUE(StateOf(fixture.Windows()[1]).visible) << "the selected row out of view is not hidden";

  const std::string path = ScratchFolder("filter-save") + "\\kept.itm";
  FileDialog dialog = ChooseFileCommand(zarvik, 'S');
  dialog.SetFileName(path);
  dialog.Ok();
  ASSERT_TRUE(WaitUntil([&] { return !ReadBytes(path).empty(); }));
  std::string bytes = ReadBytes(path);
  EXPECT_NE(bytes.find("ZvFilterActs,keep one\r\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("ZvFilterActs,keep three\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("drop two"), std::string::npos) << bytes;
  ClickButton(zarvik.Button("&Show"));
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(Filter, EscClearsTheTextThenClosesAndDownOrEnterGoesToTheList) {
  Fixture fixture({.windows = {{"esc rules", "ZvFilterEsc"}}});
  Zarvik zarvik;
  const std::size_t listed = zarvik.List().Rows().size();
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  HWND field = zarvik.FilterField();
  HWND list = zarvik.List().Window();

  Filter(zarvik, L"nothing is called this");
  ASSERT_TRUE(WaitUntil([&] { return zarvik.CountText() == CountOf(0, listed); })) << zarvik.CountText();
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(field) == list; })) << "Down in the field goes to the list";
  Filter(zarvik, L"esc");
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(field) == list; })) << "Enter in the field goes to the list";
  EXPECT_EQ(ControlTextUtf8(field), "esc");

  Filter(zarvik, L"esc");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return ControlTextUtf8(field).empty(); })) << "Esc with text clears the field";
  EXPECT_TRUE(WaitUntil([&] { return zarvik.CountText() == CountOf(listed, listed); })) << zarvik.CountText();
  Sleep(300);
  EXPECT_TRUE(zarvik.process().Running()) << "Esc with text does not close";
  EXPECT_EQ(FocusOf(field), field) << "the focus stays in the field";

  PressKey(VK_ESCAPE);
  EXPECT_EQ(zarvik.process().WaitForExit(), 0u) << "Esc with the field empty closes as before";
}

// The line of a fixture row as Copy writes it.
std::string CopiedLine(const Fixture& fixture, const char* title, const char* className, int window,
                       const char* state) {
  return std::string(title) + "\t" + className + "\t" + HandleTextOf(fixture.Windows()[window]) +
         "\tzarvik_fixture.exe (" + std::to_string(WindowProcessId(fixture.Windows()[window])) + ")\t" + state + "\r\n";
}

constexpr char kCaptionLine[] = "Title\tClass\tHandle\tProcess\tState\r\n";

TEST(Copy, PutsTheSelectedRowsOnTheClipboardAsTheListShowsThem) {
  Fixture fixture({.windows = {{"Мир ✓ copy", "ZvCopyUnicode", Mode::shown, true},
                               {"not copied", "ZvCopyRows"},
                               {"hidden copy", "ZvCopyRows", Mode::hidden},
                               {"tab\there \"q\"", "ZvCopyTab"}}});
  Zarvik zarvik;
  const std::vector<ListRow> rows = zarvik.List().Rows();
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  FocusList(zarvik);

  SetClipboardTextUtf8("before");
  zarvik.List().Select(Sorted({ListedRowOf(rows, fixture.Windows()[0]), ListedRowOf(rows, fixture.Windows()[2])}));
  PressKeys({VK_CONTROL, 'C'});
  std::string lines[] = {CopiedLine(fixture, "Мир ✓ copy", "ZvCopyUnicode", 0, ""),
                         CopiedLine(fixture, "hidden copy", "ZvCopyRows", 2, "hidden")};
  if (ListedRowOf(rows, fixture.Windows()[2]) < ListedRowOf(rows, fixture.Windows()[0])) std::swap(lines[0], lines[1]);
  const std::string expected = kCaptionLine + lines[0] + lines[1];
  EXPECT_TRUE(WaitUntil([&] { return ClipboardTextUtf8() != "before"; })) << "Ctrl+C in the list copies";
  EXPECT_EQ(ClipboardTextUtf8(), expected);

  // A tab and quotes in a title: the cell quoted, the quotes doubled; through the Edit menu this time.
  zarvik.List().Select({ListedRowOf(rows, fixture.Windows()[3])});
  ChooseMenuItemFromMenuBar(zarvik.MainWindow(), 'E', 'C');
  const std::string quoted =
      std::string(kCaptionLine) + "\"tab\there \"\"q\"\"\"" + CopiedLine(fixture, "", "ZvCopyTab", 3, "");
  EXPECT_TRUE(WaitUntil([&] { return ClipboardTextUtf8() == quoted; })) << *ClipboardTextUtf8();

  // The list's right-click menu: on a selected row the selection stays, and its Copy copies it.
  SetClipboardTextUtf8("before");
  const std::vector<int> two =
      Sorted({ListedRowOf(rows, fixture.Windows()[0]), ListedRowOf(rows, fixture.Windows()[2])});
  zarvik.List().Select(two);
  RECT item = zarvik.List().ItemRect(two[0]);
  ClickReaching(zarvik.List().Window(), {item.left + 20, (item.top + item.bottom) / 2}, {}, true);
  ASSERT_TRUE(WaitUntil([&] { return OpenMenuOf(zarvik.process().Id()) != nullptr; }))
      << "the list took the right click and showed no pop-up menu";
  PressKey('C');
  EXPECT_TRUE(WaitUntil([&] { return ClipboardTextUtf8() == expected; })) << *ClipboardTextUtf8();
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(SelectAll, SelectsEveryRowInViewFromTheKeyboardAndTheMenu) {
  Fixture fixture(
      {.windows = {{"select one", "ZvPickAll"}, {"select two", "ZvPickAll"}, {"other three", "ZvPickAll"}}});
  Zarvik zarvik;
  BringToForeground(zarvik.MainWindow());
  WakeInput();
  FocusList(zarvik);
  zarvik.List().Select({});
  PressKeys({VK_CONTROL, 'A'});
  const int count = zarvik.List().Count();
  EXPECT_TRUE(WaitUntil([&] { return static_cast<int>(zarvik.List().Selected().size()) == count; }))
      << "Ctrl+A in the list";

  Filter(zarvik, L"select");
  ASSERT_TRUE(WaitUntil([&] { return Sorted(FixtureRowsInView(zarvik, fixture)) == std::vector<int>{0, 1}; }));
  zarvik.List().Select({});
  ChooseMenuItemFromMenuBar(zarvik.MainWindow(), 'E', 'A');
  EXPECT_TRUE(WaitUntil([&] {
    return zarvik.List().Selected() == std::vector<int>{0, 1};
  })) << "Edit > Select All: the rows in view";
  // Ctrl+A in the field selects its own text, not the rows.
  zarvik.List().Select({});
  Filter(zarvik, L"select");
  PressKeys({VK_CONTROL, 'A'});
  Sleep(300);
  EXPECT_TRUE(zarvik.List().Selected().empty());
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
