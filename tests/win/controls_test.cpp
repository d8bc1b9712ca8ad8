/*
 * Exercises the form controls and file dialogs against real windows, comparing what the control
 * objects say with what their windows answer to messages. The fixture gives each test a form
 * holding a two-column list; a row's texts live in its data object, and the tests read them back
 * through the window with the driver's reader. User actions are imitated by sending or posting the
 * messages they would cause, and a file dialog is answered by an override instead of being shown.
 * Tests create controls with an owner and delete none themselves, leaving clean-up to the
 * destruction of the forms.
 */
#include "forms/button_win.h"
#include "forms/label_win.h"
#include "forms/list_view_win.h"
#include "forms/panel_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "forms/dialogs_win.h"
#include "forms/menus_win.h"
#include "platform/errors.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

// A row of fixed texts, given in UTF-8.
class TextRow : public TListItemData {
 public:
  explicit TextRow(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  // Converts on each call and gives an empty text for a column outside the row: with two texts,
  // columns -1 and 2 are both empty. The negative check comes first because the cast would turn -1
  // into a huge index.
  std::u16string Text(int column) const override {
    if (column < 0 || static_cast<std::size_t>(column) >= texts_.size()) return {};
    return std::u16string(AsUtf16(Utf8ToWide(texts_[static_cast<std::size_t>(column)])));
  }

 private:
  std::vector<std::string> texts_;
};

// Reads the first text from the row's data, not from the window, so comparison handlers can call
// it while a sort is under way. The row's Data must be set, as AddRow does.
std::string Caption(const TListItem* item) { return WideToUtf8(AsWide(item->Data->Text(0))); }

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    Application.Initialize();
    // Fills in the pointer passed to it. The form has to exist before the list, which takes it as
    // owner and parent.
    Application.CreateForm(form);
    list = new TListView(form);
    list->SetParent(form);
    // Several tests select three rows at once, which a single-selection list would not keep.
    list->SetMultiSelect(true);
    list->SetReadOnly(true);
    for (const char* caption : {"Title", "Class"}) list->Columns.Add()->SetCaption(caption);
  }
  void TearDown() override { Application.DestroyForms(); }

  // The row gets two texts even when the second is empty, so column 2 is the first one without a
  // text. Data is set only after the row has been added.
  TListItem* AddRow(const std::string& caption, const std::string& sub = "") {
    TListItem* item = list->Items.Add();
    item->Data = std::make_unique<TextRow>(std::vector<std::string>{caption, sub});
    return item;
  }
  // What a reader asking for UTF-16 gets, in UTF-8, through the driver's reader.
  std::string ShownText(int row, int column) { return Reader().ItemTextUtf8(row, column); }
  std::vector<std::string> ShownCaptions() { return Reader().ColumnUtf8(0); }
  // Built anew for each read from the list's current handle. GetCurrentProcess returns a pseudo
  // handle, which needs no closing.
  e2e::RemoteListView Reader() const { return e2e::RemoteListView(list->Handle(), GetCurrentProcess()); }

  TForm* form = nullptr;
  TListView* list = nullptr;
};

TEST_F(Controls, ListRowsShowTheirTextsAsTheyAreAndClearEmptiesThem) {
  // Mixes Cyrillic, a character outside the basic plane, Polish and full-width letters. No single
  // legacy code page holds them all, so a detour through one would change the text.
  const std::string beyondAnsi = "Мир 🔴 Łódź ＡＢＣ";
  AddRow("first", "ClassOne");
  AddRow(beyondAnsi, "ClassTwo");
  EXPECT_EQ(list->Items.Count(), 2);
  // The window keeps a count of its own, which has to agree with the object's after adding as well
  // as after clearing.
  EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(ShownText(0, 0), "first");
  EXPECT_EQ(ShownText(0, 1), "ClassOne");
  EXPECT_EQ(ShownText(1, 0), beyondAnsi) << "read back through the Unicode functions unchanged";
  EXPECT_EQ(ShownText(1, 2), "") << "a column the row has no text for";
  EXPECT_EQ(ShownText(1, 1), "ClassTwo");
  list->Items.Clear();
  EXPECT_EQ(list->Items.Count(), 0);
  EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(Controls, TheSelectionWalkGoesDownFromTheFirstSelectedRow) {
  std::vector<TListItem*> items;
  for (const char* caption : {"r0", "r1", "r2", "r3", "r4", "r5"}) items.push_back(AddRow(caption));
  EXPECT_EQ(list->SelCount(), 0);
  EXPECT_EQ(list->Selected(), nullptr);
  // Unselected rows lie before and between the selected ones, so the walk has to skip rows both at
  // its start and on its way.
  for (int index : {1, 3, 5}) items[static_cast<std::size_t>(index)]->SetSelected(true);
  EXPECT_EQ(list->SelCount(), 3);
  std::vector<std::string> walked;
  // Selected gives the topmost selected row and GetNextItem the next one strictly below the row
  // passed in, or null after the last, which ends the loop.
  for (TListItem* item = list->Selected(); item; item = list->GetNextItem(item, sdBelow, isSelected)) {
    walked.push_back(Caption(item));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"r1", "r3", "r5"}));
  EXPECT_TRUE(items[3]->Selected());
  EXPECT_FALSE(items[2]->Selected());
}

TEST_F(Controls, CustomSortOrdersStablyAndKeepsTheSelectionTheFocusAndTheAnchorOnTheirRows) {
  // Two rows of each first letter: a stable sort by the first letter keeps each pair in its order.
  for (const char* caption : {"d1", "a1", "c1", "b1", "a2", "d2", "b2", "c2"}) AddRow(caption);
  for (int index : {1, 3, 6}) list->Items[index]->SetSelected(true);  // a1, b1, b2
  // Only the focus bit is in the mask, so the selection is left alone. The focus and the anchor go
  // to rows that are not selected, so each must be carried along by itself.
  LVITEMW focus{};
  focus.stateMask = focus.state = LVIS_FOCUSED;
  SendMessageW(list->Handle(), LVM_SETITEMSTATE, 5, reinterpret_cast<LPARAM>(&focus));  // d2
  SendMessageW(list->Handle(), LVM_SETSELECTIONMARK, 0, 2);                             // c1
  // Starts at a value other than the -1 given to CustomSort, so the check shows that the handler
  // received it.
  int lastData = 0;
  list->OnCompare = [&](TObject* sender, TListItem* first, TListItem* second, int data, int& compare) {
    EXPECT_EQ(sender, list);
    lastData = data;
    // Negated for descending order: for a1 against d1 the letters differ by -3, which becomes 3
    // and puts a1 after d1. d1 against d2 gives 0, leaving their order to the sort's stability.
    compare = -(Caption(first)[0] - Caption(second)[0]);
  };
  EXPECT_TRUE(list->CustomSort(-1));
  EXPECT_EQ(lastData, -1);
  EXPECT_EQ(ShownCaptions(), (std::vector<std::string>{"d1", "d2", "c1", "c2", "b1", "b2", "a1", "a2"}));
  std::vector<std::string> selected;
  // The walk follows the new places: b1, b2 and a1 now stand at rows 4, 5 and 6.
  for (TListItem* item = list->Selected(); item; item = list->GetNextItem(item, sdBelow, isSelected)) {
    selected.push_back(Caption(item));
  }
  EXPECT_EQ(selected, (std::vector<std::string>{"b1", "b2", "a1"})) << "the same rows, in their new places";
  EXPECT_EQ(list->SelCount(), 3);
  // A start of -1 searches from the top, the first row included. The focus has moved with d2 from
  // row 5 to row 1.
  EXPECT_EQ(ShownText(static_cast<int>(SendMessageW(list->Handle(), LVM_GETNEXTITEM, -1, LVNI_FOCUSED)), 0), "d2");
  EXPECT_EQ(ShownText(static_cast<int>(SendMessageW(list->Handle(), LVM_GETSELECTIONMARK, 0, 0)), 0), "c1");
  for (int index = 0; index < list->Items.Count(); ++index) EXPECT_EQ(list->Items[index]->Index(), index);
  EXPECT_EQ(Caption(list->Items[0]), "d1");
}

TEST_F(Controls, AnErrorInTheComparisonReachesTheCallerAndLeavesTheRowsAsTheyWere) {
  for (const char* caption : {"b", "a", "c"}) AddRow(caption);
  list->Items[2]->SetSelected(true);
  int comparisons = 0;
  // Sorting three rows takes at least two comparisons, so the throw is certain to be reached,
  // after one comparison has already succeeded. With "b" before "a", a sort applied in part would
  // show in the captions.
  list->OnCompare = [&](TObject*, TListItem* first, TListItem* second, int, int& compare) {
    if (++comparisons == 2) throw Exception("comparison failed");
    compare = Caption(first).compare(Caption(second));
  };
  EXPECT_THROW(list->CustomSort(0), Exception);
  EXPECT_EQ(ShownCaptions(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_TRUE(list->Items[2]->Selected());
  EXPECT_EQ(list->Items[2]->Index(), 2);
}

TEST_F(Controls, TheListFindsRowsByTheStartOfTheirCaptionAsTypeAheadAsksForThem) {
  // The expected results below are positions in this list, from 0 for "Apple" to 6 for the last
  // caption.
  for (const char* caption : {"Apple", "banana", "Blueberry", "café", "apricot", "Мир", "🔴 Live"}) AddRow(caption);
  struct Case {
    const char* name;
    std::wstring text;
    UINT flags;
    int start;
    // The expected row, or -1 when none matches. The search includes the start row and goes on to
    // the top only with LVFI_WRAP: "b" from row 3 finds row 1 with it and nothing without.
    int found;
  };
  const Case cases[] = {
      {"prefix in any case", L"B", LVFI_PARTIAL, 0, 1},
      {"a longer prefix", L"blu", LVFI_PARTIAL, 0, 2},
      {"from the start row on", L"a", LVFI_PARTIAL, 1, 4},
      {"the start row itself", L"ap", LVFI_PARTIAL, 4, 4},
      {"wrapping to the top", L"app", LVFI_PARTIAL | LVFI_WRAP, 2, 0},
      {"wrapping past the end", L"b", LVFI_PARTIAL | LVFI_WRAP, 3, 1},
      {"no wrap, none further down", L"b", LVFI_PARTIAL, 3, -1},
      {"an accented letter in the other case", L"caf\u00C9", LVFI_PARTIAL, 0, 3},
      {"Cyrillic in any case", L"мИ", LVFI_PARTIAL, 0, 5},
      {"a surrogate pair", L"\U0001F534", LVFI_PARTIAL, 0, 6},
      {"a whole caption", L"APPLE", LVFI_STRING, 0, 0},
      {"a prefix is not a whole caption", L"app", LVFI_STRING, 0, -1},
      {"longer than every caption", L"bananas", LVFI_PARTIAL, 0, -1},
      {"no text asked for", L"", LVFI_PARAM, 0, -1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LVFINDINFOW find{};
    find.flags = test.flags;
    // Points into the case's own string, which outlives the call because SendMessageW returns only
    // after the search is done.
    find.psz = test.text.c_str();
    // The control hands the search to the program (LVN_ODFINDITEM) with the start row, as type-ahead does.
    EXPECT_EQ(
        SendMessageW(list->Handle(), LVM_FINDITEMW, static_cast<WPARAM>(test.start), reinterpret_cast<LPARAM>(&find)),
        test.found);
  }
}

TEST_F(Controls, TenThousandRowsFillReadBackAndSort) {
  constexpr int kRows = 10000;
  // Paired with EndUpdate below; the window's count is read only after that.
  list->Items.BeginUpdate();
  for (int index = 0; index < kRows; ++index) {
    char caption[16];
    // 7919 has no factor in common with 10000, so each number from 0 to 9999 comes up exactly
    // once, in scattered order: 0, 7919, 5838 and so on. The padding to five digits makes text
    // order the same as number order, and the nine characters and their null fit the buffer.
    wsprintfA(caption, "row %05d", (index * 7919) % kRows);
    AddRow(caption, "SortClass");
  }
  list->Items.EndUpdate();
  ASSERT_EQ(SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0), kRows);
  list->Items[kRows - 1]->SetSelected(true);
  // Copied before the sort, since the row's place will change. Index 9999 gives "row 02081", which
  // the selection must still be on afterwards.
  std::string chosen = Caption(list->Items[kRows - 1]);
  list->OnCompare = [](TObject*, TListItem* first, TListItem* second, int, int& compare) {
    compare = Caption(first).compare(Caption(second));
  };
  list->CustomSort(-1);
  std::vector<std::string> captions = ShownCaptions();
  EXPECT_TRUE(std::is_sorted(captions.begin(), captions.end()));
  EXPECT_EQ(captions.front(), "row 00000");
  EXPECT_EQ(captions.back(), "row 09999");
  ASSERT_EQ(list->SelCount(), 1);
  EXPECT_EQ(Caption(list->Selected()), chosen);
}

TEST_F(Controls, AColumnClickReportsTheColumn) {
  std::vector<int> clicked;
  list->OnColumnClick = [&](TObject*, TListColumn* column) { clicked.push_back(column->Index()); };
  // Column 1 comes before column 0, so a handler given a fixed or a counted-up column would fail
  // the check.
  for (int column : {1, 0}) {
    NMLISTVIEW notification{};
    notification.hdr.hwndFrom = list->Handle();
    notification.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list->Handle()));
    notification.hdr.code = LVN_COLUMNCLICK;
    notification.iItem = -1;
    notification.iSubItem = column;
    // Goes to the form because a list view notifies its parent; the form has to pass it on to the
    // list named in the header for OnColumnClick to run.
    SendMessageW(form->Handle(), WM_NOTIFY, notification.hdr.idFrom, reinterpret_cast<LPARAM>(&notification));
  }
  EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
}

TEST_F(Controls, PanelsAlignLeftAndClientInsideTheirBevels) {
  auto* left = new TPanel(form);
  left->SetParent(form);
  left->SetAlign(alLeft);
  left->SetWidth(97);
  left->BevelInner = bvLowered;
  left->BevelOuter = bvNone;
  auto* rest = new TPanel(form);
  rest->SetParent(form);
  rest->SetAlign(alClient);
  rest->BevelOuter = bvRaised;
  rest->BevelInner = bvRaised;
  auto* filler = new TButton(form);
  filler->SetParent(rest);
  filler->SetAlign(alClient);
  // Takes the fixture's list off the form, so that only the two panels share its client area.
  list->SetParent(nullptr);
  form->SetBounds(0, 0, 500, 300);
  RECT client;
  // Measured rather than computed, because the bounds include the window's frame and the client
  // area is smaller by an amount that depends on the system.
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(left->Left(), 0);
  EXPECT_EQ(left->Width(), 97);
  EXPECT_EQ(left->Height(), client.bottom);
  EXPECT_EQ(rest->Left(), 97);
  EXPECT_EQ(rest->Width(), client.right - 97);
  EXPECT_EQ(filler->Left(), 2) << "one pixel for each bevel";
  // Two bevels take two pixels on each side, four across: a panel 387 wide leaves 383 for the
  // button.
  EXPECT_EQ(filler->Width(), rest->Width() - 4);

  // Changes only the form's bounds, so the new sizes must come from the alignment being applied
  // again.
  form->SetBounds(0, 0, 700, 400);
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(left->Width(), 97) << "the left panel keeps its width";
  EXPECT_EQ(left->Height(), client.bottom);
  EXPECT_EQ(rest->Width(), client.right - 97);
}

TEST_F(Controls, TheCancelButtonIsPressedByEscAndTheFocusedButtonByEnter) {
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetCaption("OK");
  auto* cancel = new TBitBtn(form);
  cancel->SetParent(form);
  cancel->SetCaption("&Close");
  // The kind alone is expected to bring the control id, the Cancel flag and the modal result
  // checked below.
  cancel->SetKind(bkCancel);
  std::vector<std::string> pressed;
  ok->OnClick = [&](TObject*) { pressed.push_back("OK"); };
  cancel->OnClick = [&](TObject*) { pressed.push_back("Close"); };
  EXPECT_EQ(GetDlgCtrlID(cancel->Handle()), IDCANCEL);
  // Button types are numbers within the masked bits, not separate flags, so the masked value is
  // compared as a whole.
  EXPECT_EQ(GetWindowLongW(cancel->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << "it draws its glyph";
  EXPECT_TRUE(cancel->Cancel);
  EXPECT_EQ(cancel->ModalResult, mrCancel);

  form->Show();
  SetFocus(ok->Handle());
  // Dialog keyboard handling turns Esc into IDCANCEL and Enter into IDOK, so these messages stand
  // for the keys. The first must press the cancel button although the focus is on the other one.
  SendMessageW(form->Handle(), WM_COMMAND, IDCANCEL, 0);
  SendMessageW(form->Handle(), WM_COMMAND, IDOK, 0);
  SetFocus(list->Handle());
  SendMessageW(form->Handle(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Close", "OK"})) << "Enter on the list presses nothing";
}

TEST_F(Controls, AButtonsModalResultEndsTheModalShowing) {
  TForm* dialog = nullptr;
  Application.CreateForm(dialog);
  auto* ok = new TButton(dialog);
  ok->SetParent(dialog);
  ok->ModalResult = mrOk;
  // Posted, not sent: the click waits in the queue until the loop inside ShowModal takes it up.
  // Sent, it would be over before the dialog was shown.
  PostMessageW(ok->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  // The form is hidden but not destroyed, so its handle remains valid and it can be shown again.
  EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
  EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "the other windows are enabled again";

  // The same form is shown a second time, so the result of the first showing must not carry over.
  PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog->ShowModal(), mrCancel) << "closing the box ends the showing too";
}

TEST_F(Controls, LabelsSizeThemselvesToTheirText) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("short");
  int shortWidth = label->Width();
  label->SetCaption("a much longer caption than before");
  EXPECT_GT(label->Width(), shortWidth);
  auto* fixed = new TLabel(form);
  // With AutoSize off, the width of 265 has to survive a longer caption set after the bounds.
  fixed->AutoSize = false;
  fixed->Alignment = taCenter;
  fixed->SetParent(form);
  fixed->SetBounds(8, 80, 265, 12);
  fixed->SetCaption("a much longer caption than before, longer than the label itself");
  EXPECT_EQ(fixed->Width(), 265);
  EXPECT_TRUE(GetWindowLongW(fixed->Handle(), GWL_STYLE) & SS_CENTER);
}

// A file dialog whose showing is answered by the test.
class AnsweredDialog : public TSaveDialog {
 public:
  using TSaveDialog::TSaveDialog;
  // Holds copies of the texts, so the checks made after Execute don't depend on the request's
  // buffers. A null default extension is kept as an empty text.
  struct Request {
    DWORD flags;
    std::wstring defaultExt;
    DWORD filterIndex;
    HWND owner;
  };
  std::vector<Request> requests;
  std::wstring filter;
  std::wstring answer;
  // Counts from 1, as the filter index of the system's dialog does.
  DWORD answerIndex = 1;

 protected:
  // Does what a user's confirmation would: notes the request, then writes the chosen path and
  // filter into it for Execute to take over.
  bool Show(OPENFILENAMEW& request) override {
    requests.push_back(
        {request.Flags, request.lpstrDefExt ? request.lpstrDefExt : L"", request.nFilterIndex, request.hwndOwner});
    // The filter is a run of null-terminated strings closed by an extra null, so the loop stops at
    // the first null followed by another. The copy keeps the last string's own null but not the
    // closing one: "a\0*.a\0\0" is kept as six characters.
    const wchar_t* end = request.lpstrFilter;
    while (*end || *(end + 1)) ++end;
    filter.assign(request.lpstrFilter, end + 1);
    // Copying out of a string writes no terminator, so the next line adds it. The request's buffer
    // must have room for the answer and that null.
    answer.copy(request.lpstrFile, answer.size());
    request.lpstrFile[answer.size()] = L'\0';
    request.nFilterIndex = answerIndex;
    return true;
  }
};

TEST_F(Controls, FileDialogsKeepTheFilterChoiceOfThePreviousUse) {
  AnsweredDialog dialog(form);
  dialog.Filter = "Item file(*.itm)|*.itm|All files(*.*)|*.*";
  dialog.DefaultExt = "itm";
  dialog.Options = ofOverwritePrompt | ofHideReadOnly;
  dialog.answer = L"C:\\ファイル\\list.itm";
  dialog.answerIndex = 2;
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "C:\\ファイル\\list.itm");
  EXPECT_EQ(dialog.FilterIndex, 2);
  // The length is given because the text holds nulls, at which the constructor would otherwise
  // stop: 16, 5, 14 and 3 characters with a null after each make 42. The bars in Filter have
  // become those nulls.
  EXPECT_EQ(dialog.filter, std::wstring(L"Item file(*.itm)\0*.itm\0All files(*.*)\0*.*\0", 42));
  EXPECT_EQ(dialog.requests[0].defaultExt, L"itm");
  EXPECT_EQ(dialog.requests[0].filterIndex, 1u);
  EXPECT_TRUE(dialog.requests[0].flags & OFN_OVERWRITEPROMPT);
  EXPECT_TRUE(dialog.requests[0].flags & OFN_HIDEREADONLY);
  EXPECT_EQ(dialog.requests[0].owner, form->Handle());

  // Only the file name is reset; FilterIndex keeps the 2 taken from the first answer, and the
  // second request must start from it.
  dialog.FileName.clear();
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.requests[1].filterIndex, 2u) << "the choice confirmed last time is preselected";
}

}  // namespace
}  // namespace zarvik
