#include "ui/main_window_win.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>

#include "forms/clipboard_win.h"
#include "forms/dpi_win.h"
#include "items/win_class.h"
#include "platform/errors.h"
#include "platform/text_win.h"
#include "platform/top_level_windows_win.h"
#include "ui/about_win.h"
#include "winlist/copied_rows.h"
#include "winlist/listing.h"
#include "winlist/window_record.h"
#include "winlist/window_state.h"
#include "zarvik_version.h"

namespace zarvik {

TPlovent1* Plovent1 = nullptr;

namespace {

WindowRow& RowOf(const TListItem& item) { return static_cast<WindowListRow&>(*item.Data).row; }
const WindowRecord& RecordOf(const TListItem& item) { return RowOf(item).record; }

// How often a window acted on is looked at until it takes the change or kChangeDeadline passes
// (milliseconds), and for how long at most in one look.
constexpr int kChangePoll = 50;
constexpr std::chrono::milliseconds kChangeTickBudget{10};
// How long the finder's word on a window without a row stays in the count's place (milliseconds).
constexpr int kStatusShown = 2500;
// The rows' Process read ahead for the filter: for so long at most in one go, then a pause (milliseconds),
// so that the program keeps answering the user meanwhile.
constexpr std::chrono::milliseconds kProcessReadBudget{15};
constexpr int kProcessReadPause = 10;

}  // namespace

// The stored description: the components in their stored order with their stored properties.
TPlovent1::TPlovent1(TComponent* AOwner, ProgramContext& context) : TForm(AOwner), context_(context) {
  WindowClassName = L"TPlovent1";
  SetCaption("Zarvik");
  // Wide enough for every column at its width beside the button panel, with the list's scroll bar.
  SetBounds(221, 114, 910, 330);
  Position = poScreenCenter;
  Font.SetName("ＭＳ Ｐゴシック");
  Font.SetHeight(-15);
  Font.SetCharset(SHIFTJIS_CHARSET);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };

  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alClient);
  Panel1->BevelOuter = bvNone;
  Panel1->SetTabOrder(1);

  ListView1 = new TListView(this);
  ListView1->SetParent(Panel1);
  ListView1->SetAlign(alClient);
  ListView1->ViewStyle = vsReport;
  ListView1->SetReadOnly(true);
  ListView1->SetHideSelection(false);
  ListView1->SetMultiSelect(true);
  ListView1->SetRowSelect(true);
  ListView1->SetTabOrder(1);
  for (const WindowColumn& design : WindowColumns()) {
    TListColumn* column = ListView1->Columns.Add();
    column->SetCaption(design.caption);
    column->SetWidth(design.width);
  }
  ListView1->OnColumnClick = [this](TObject* Sender, TListColumn* Column) { ListView1ColumnClick(Sender, Column); };
  ListView1->OnCompare = [this](TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare) {
    ListView1Compare(Sender, Item1, Item2, Data, Compare);
  };

  // The filter field across the list's width, its height taken from the list's.
  FilterPanel = new TPanel(this);
  FilterPanel->SetParent(Panel1);
  FilterPanel->SetAlign(alTop);
  FilterPanel->SetHeight(23);
  FilterPanel->BevelOuter = bvNone;
  FilterPanel->SetTabOrder(0);

  FilterEdit = new TEdit(this);
  FilterEdit->SetParent(FilterPanel);
  FilterEdit->SetAlign(alClient);
  FilterEdit->SetTextHint("Filter by title, class or process (Ctrl+F)");
  FilterEdit->OnChange = [this](TObject* Sender) { FilterEditChange(Sender); };
  FilterEdit->OnEnter = [this](TObject* Sender) { FilterEditEnter(Sender); };
  FilterEdit->OnKeyDown = [this](TObject* Sender, WORD Key) { return FilterEditKeyDown(Sender, Key); };

  CountLabel = new TLabel(this);
  CountLabel->SetParent(FilterPanel);
  CountLabel->AutoSize = false;
  CountLabel->Alignment = taCenter;
  CountLabel->Layout = tlCenter;
  CountLabel->SetAlign(alRight);
  CountLabel->SetWidth(200);

  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetAlign(alLeft);
  Panel2->SetWidth(97);
  Panel2->BevelInner = bvLowered;
  Panel2->BevelOuter = bvNone;
  Panel2->SetTabOrder(0);

  auto button = [this](std::string_view caption, int top, int tabOrder, std::string hint,
                       void (TPlovent1::*handler)(TObject*)) {
    auto* created = new TBitBtn(this);
    created->SetParent(Panel2);
    created->SetBounds(8, top, 75, 25);
    created->SetCaption(caption);
    created->SetTabOrder(tabOrder);
    created->Hint = std::move(hint);
    created->ShowHint = true;
    created->OnClick = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
    return created;
  };
  HideBtn = button("&Hide", 36, 0, "ウィンドウを非表示にする", &TPlovent1::HideBtnClick);
  ShowBtn = button("&Show", 76, 1, "ウィンドウを表示する", &TPlovent1::ShowBtnClick);
  CloseBtn = button("&Close", 240, 3, "閉じる", &TPlovent1::CloseBtnClick);
  CloseBtn->SetKind(bkCancel);
  RefreshBtn = button("&Refresh", 156, 2, "Windowリストの再表示", &TPlovent1::RefreshBtnClick);

  WindowFinder1 = new TWindowFinder(this);
  WindowFinder1->SetParent(Panel2);
  WindowFinder1->SetBounds(30, 196, 32, 32);
  WindowFinder1->Hint = "Drag onto a window to select its row";
  WindowFinder1->ShowHint = true;
  WindowFinder1->OnTrack = [this](TObject* Sender, HWND Under) { return WindowFinder1Track(Sender, Under); };
  WindowFinder1->OnDrop = [this](TObject* Sender, HWND Under) { WindowFinder1Drop(Sender, Under); };
  WindowFinder1->OnCancel = [this](TObject* Sender) { WindowFinder1Cancel(Sender); };

  auto item = [this](TMenuItem* parent, std::string_view caption, void (TPlovent1::*handler)(TObject*)) {
    auto* created = new TMenuItem(this);
    created->SetCaption(caption);
    if (handler) created->OnClick = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
    parent->Add(created);
    return created;
  };

  PopupMenu1 = new TPopupMenu(this);
  OpenItemFile = item(PopupMenu1->Items(), "&Open Item", &TPlovent1::OpenItemFileClick);
  SaveItem1 = item(PopupMenu1->Items(), "&Save Item", &TPlovent1::SaveItem1Click);
  ItemReset1 = item(PopupMenu1->Items(), "Item &Reset", &TPlovent1::ItemReset1Click);
  N2 = item(PopupMenu1->Items(), "-", nullptr);
  MakeBatchcommand1 = item(PopupMenu1->Items(), "&Make Batch command", &TPlovent1::MakeBatchcommand1Click);
  N8 = item(PopupMenu1->Items(), "-", nullptr);
  Copy2 = item(PopupMenu1->Items(), "&Copy", &TPlovent1::Copy1Click);
  Copy2->SetShortCut(scCtrl | 'C');
  ListView1->PopupMenu = PopupMenu1;

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Filter = "All Files(*.*)|*.*";
  SaveDialog1->Options = ofOverwritePrompt | ofHideReadOnly;

  OpenDialog1 = new TOpenDialog(this);

  MainMenu1 = new TMainMenu(this);
  File1 = item(MainMenu1->Items(), "&File", nullptr);
  OpenItemFile1 = item(File1, "&Open Item", &TPlovent1::OpenItemFileClick);
  SaveItem2 = item(File1, "&Save Item", &TPlovent1::SaveItem1Click);
  N3 = item(File1, "-", nullptr);
  MakeBatchcommand2 = item(File1, "&Make Batch command", &TPlovent1::MakeBatchcommand1Click);
  N5 = item(File1, "-", nullptr);
  RunasAdministrator1 = item(File1, "Run as &Administrator", &TPlovent1::RunasAdministrator1Click);
  RunasAdministrator1->SetBitmap(SystemIconBitmap(IDI_SHIELD, SystemMetricForDpi(SM_CXSMICON, SystemDpi())));
  RunasAdministrator1->SetEnabled(!context_.elevation.Elevated());
  N4 = item(File1, "Close", &TPlovent1::CloseBtnClick);
  Edit1 = item(MainMenu1->Items(), "&Edit", nullptr);
  Copy1 = item(Edit1, "&Copy", &TPlovent1::Copy1Click);
  Copy1->SetShortCut(scCtrl | 'C');
  SelectAll1 = item(Edit1, "Select &All", &TPlovent1::SelectAll1Click);
  SelectAll1->SetShortCut(scCtrl | 'A');
  N6 = item(Edit1, "-", nullptr);
  Filter1 = item(Edit1, "&Filter", &TPlovent1::Filter1Click);
  Filter1->SetShortCut(scCtrl | 'F');
  N7 = item(Edit1, "-", nullptr);
  ItemReset2 = item(Edit1, "Item &Reset", &TPlovent1::ItemReset1Click);
  Help1 = item(MainMenu1->Items(), "&Help", nullptr);
  Contents1 = item(Help1, "&Contents", nullptr);
  Contents1->SetEnabled(false);
  SearchforHelpOn1 = item(Help1, "&Search for Help On...", nullptr);
  SearchforHelpOn1->SetEnabled(false);
  HowtoUseHelp1 = item(Help1, "&How to Use Help", nullptr);
  HowtoUseHelp1->SetEnabled(false);
  About2 = item(Help1, "&About...", &TPlovent1::About1Click);
  SetMenu(MainMenu1);

  // The hooks of these two make the form's window: made after the menu bar is set, the window is made
  // with it, and nothing is laid out again for it.
  AnimateForm1 = new TAnimateForm(this);

  SystemMenu1 = new TSystemMenu(this);
  N1 = item(SystemMenu1->Items(), "-", nullptr);
  About1 = item(SystemMenu1->Items(), "&About", &TPlovent1::About1Click);

  Timer1 = new TTimer(this);
  Timer1->SetInterval(kChangePoll);
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };

  StatusTimer = new TTimer(this);
  StatusTimer->SetEnabled(false);
  StatusTimer->SetInterval(kStatusShown);
  StatusTimer->OnTimer = [this](TObject* Sender) { StatusTimerTimer(Sender); };

  ProcessTimer = new TTimer(this);
  ProcessTimer->SetEnabled(false);
  ProcessTimer->SetInterval(kProcessReadPause);
  ProcessTimer->OnTimer = [this](TObject* Sender) { ProcessTimerTimer(Sender); };
}

void TPlovent1::CloseBtnClick(TObject*) { Close(); }

void TPlovent1::FormCreate(TObject*) {
  if (!context_.arguments.empty()) WinClass::LoadItemList(context_.arguments.front(), context_.files);
  Application.SetTitle("Zarvik Ver " ZARVIK_VERSION);
  SetCaption(Application.Title());
  orders_ = SortStates(WindowColumns().size());
  ListWindows(0);
}

void TPlovent1::RefreshBtnClick(TObject*) {
  ListWindows(0);
  orders_ = SortStates(WindowColumns().size());
}

void TPlovent1::ItemReset1Click(TObject*) { ListWindows(0); }

void TPlovent1::ListWindows(int restrictFlag) {
  // Read once: nothing can change the title during the synchronous enumeration, and reading it for
  // every window would send the application window a WM_GETTEXT through both hooks each time.
  const std::u16string applicationTitle(context_.windows.Title(HandleOf(Application.Handle())).Text());
  const ListingContext listing{applicationTitle, static_cast<int>(context_.arguments.size()), restrictFlag};
  awaited_.clear();
  unreachedElevated_ = 0;
  Timer1->SetEnabled(false);
  ListView1->Items.BeginUpdate();
  ListView1->Items.Clear();
  listing_.Clear();
  ListTopLevelWindows(context_.windows, listing, WinClass::ItemListContains, [this](WindowRecord record) {
    ListView1->Items.Add()->Data = std::make_unique<WindowListRow>(std::move(record), listing_);
  });
  ListView1->Items.EndUpdate();
  ShowCount();
  // New rows while the user is in the filter field: their Process read ahead as on entering it.
  if (FilterEdit->HandleAllocated() && GetFocus() == FilterEdit->Handle()) ProcessTimer->SetEnabled(true);
}

void TPlovent1::ShowCount() {
  StatusTimer->SetEnabled(false);
  CountLabel->SetCaption(std::to_string(ListView1->Items.Count()) + " of " +
                         std::to_string(ListView1->Items.HeldCount()));
}

void TPlovent1::FilterEditChange(TObject*) {
  std::u16string text = FilterEdit->Text();
  if (!text.empty() && upperCase_.empty()) upperCase_ = UpperCaseTable();
  filter_ = text.empty() ? RowFilter() : RowFilter(text, upperCase_);
  if (filter_.Empty()) {
    ListView1->SetFilter({});
  } else {
    // The Process is read last: only for the rows whose title and class do not hold the text.
    ListView1->SetFilter([this](const TListItemData& data) {
      const auto& row = static_cast<const WindowListRow&>(data).row;
      return filter_.Finds(row.record.title.Text()) || filter_.Finds(row.record.className.Text()) ||
             filter_.Finds(row.Process());
    });
  }
  ShowCount();
}

// The rows of a program share its Process text, read for the first of them (the process opened and
// queried); a row of a process started since the listing looks at its window first.
// Read ahead while the user comes to type, the first character finds them read.
void TPlovent1::FilterEditEnter(TObject*) { ProcessTimer->SetEnabled(true); }

void TPlovent1::ProcessTimerTimer(TObject*) {
  const auto start = std::chrono::steady_clock::now();
  // The rows read already cost next to nothing to pass over; the walk stops at the budget's end.
  bool unread = ListView1->Items.Find([&](const TListItemData& data) {
    if (std::chrono::steady_clock::now() - start >= kProcessReadBudget) return true;
    static_cast<const WindowListRow&>(data).row.Process();
    return false;
  }) != nullptr;
  if (!unread) ProcessTimer->SetEnabled(false);
}

bool TPlovent1::FilterEditKeyDown(TObject*, WORD Key) {
  switch (Key) {
    case VK_ESCAPE:
      // With the field empty, Esc closes as it does anywhere else.
      if (FilterEdit->Text().empty()) return false;
      FilterEdit->SetText(u"");
      return true;
    case VK_RETURN:
    case VK_DOWN: SetFocus(ListView1->Handle()); return true;
  }
  return false;
}

void TPlovent1::Filter1Click(TObject*) {
  SetFocus(FilterEdit->Handle());
  SendMessageW(FilterEdit->Handle(), EM_SETSEL, 0, -1);
}

void TPlovent1::Copy1Click(TObject*) {
  std::vector<TListItem*> items = SelectedItems();
  if (items.empty()) return;
  std::vector<std::u16string> captions;
  for (int column = 0; column < ListView1->Columns.Count(); ++column)
    captions.push_back(std::u16string(AsUtf16(Utf8ToWide(ListView1->Columns[column]->Caption()))));
  std::vector<std::vector<std::u16string>> rows;
  for (TListItem* item : items) {
    std::vector<std::u16string>& texts = rows.emplace_back();
    for (int column = 0; column < ListView1->Columns.Count(); ++column) texts.push_back(item->Data->Text(column));
  }
  SetClipboardText(Handle(), CopiedRowsText(captions, rows));
}

void TPlovent1::SelectAll1Click(TObject*) { ListView1->SelectAll(); }

void TPlovent1::ShowStatus(std::u16string_view text, bool forAMoment) {
  CountLabel->SetCaption(WideToUtf8(AsWide(text)));
  StatusTimer->SetEnabled(false);
  StatusTimer->SetEnabled(forAMoment);
}

void TPlovent1::StatusTimerTimer(TObject*) { ShowCount(); }

TPlovent1::FinderTarget TPlovent1::FinderTargetAt(HWND under) const {
  if (!under) return {};
  HWND root = GetAncestor(under, GA_ROOT);
  DWORD process = 0;
  GetWindowThreadProcessId(root, &process);
  if (process == GetCurrentProcessId()) return {nullptr, nullptr, true};
  // An owned pop-up without a title of its own (a tool window, a drop-down) belongs to its owner's row.
  for (HWND window = root; window; window = GetWindow(window, GW_OWNER)) {
    const WindowHandle handle = HandleOf(window);
    TListItem* item = ListView1->Items.Find(
        [&](const TListItemData& data) { return static_cast<const WindowListRow&>(data).row.record.handle == handle; });
    if (item) return {item, window, false};
  }
  return {nullptr, root, false};
}

HWND TPlovent1::WindowFinder1Track(TObject*, HWND Under) {
  FinderTarget target = FinderTargetAt(Under);
  if (target.own) {
    ShowStatus(u"Zarvik itself", false);
  } else if (target.item) {
    ShowStatus(RowOf(*target.item).record.title.Text(), false);
  } else {
    ShowStatus(target.window ? u"A window without a row" : u"", false);
  }
  return target.window;
}

void TPlovent1::WindowFinder1Drop(TObject*, HWND Under) {
  FinderTarget target = FinderTargetAt(Under);
  if (!target.item) {
    ShowStatus(target.own ? u"Zarvik itself: nothing selected" : u"No row for that window", true);
    return;
  }
  // A row the filter hides comes into view with every other row.
  if (target.item->Index() < 0) FilterEdit->SetText(u"");
  ShowCount();
  ListView1->SelectOnly(target.item);
  SetFocus(ListView1->Handle());
}

void TPlovent1::WindowFinder1Cancel(TObject*) { ShowCount(); }

void TPlovent1::HideBtnClick(TObject*) { ShowSelectedWindows(true); }

void TPlovent1::ShowBtnClick(TObject*) { ShowSelectedWindows(false); }

void TPlovent1::ShowSelectedWindows(bool Hide) {
  const std::vector<TListItem*> items = SelectedItems();
  const std::vector<std::size_t> gone = ShowRecordedWindows(context_.windows, SelectedRecords(), Hide);
  const auto deadline = std::chrono::steady_clock::now() + kChangeDeadline;
  std::unordered_set<TListItem*> acted;
  for (std::size_t at : gone) acted.insert(items[at]);
  for (TListItem* item : items) {
    const WindowHandle window = RowOf(*item).record.handle;
    if (acted.count(item)) {
      RowOf(*item).SetState(StateText(WindowFacts{}));  // gone: its window was passed over
      ListView1->UpdateItems(item->Index(), item->Index());
      continue;
    }
    acted.insert(item);
    awaited_.push_back({item, {window, RowOf(*item).record.identity, Hide}, deadline});
  }
  // A row acted on again waits for the latest change only.
  std::erase_if(awaited_, [&](const AwaitedChange& awaited) {
    return acted.count(awaited.item) && awaited.deadline != deadline;
  });
  Timer1->SetEnabled(!awaited_.empty());
}

void TPlovent1::Timer1Timer(TObject*) {
  // A tick looks at rows for a few milliseconds at most, so that a large selection cannot hold the
  // program up; the next tick goes on with the rows not looked at.
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t left = awaited_.size(); left > 0 && std::chrono::steady_clock::now() - start < kChangeTickBudget;
       --left) {
    AwaitedChange awaited = awaited_.front();
    awaited_.pop_front();
    WindowFacts facts;
    const ChangeState change = LookAtChange(context_.windows, awaited.watch, facts);
    if (change == ChangeState::waiting && std::chrono::steady_clock::now() < awaited.deadline) {
      awaited_.push_back(awaited);
      continue;
    }
    if (change == ChangeState::waiting && facts.elevated) ++unreachedElevated_;
    RowOf(*awaited.item).SetState(ReadStateText(context_.windows, awaited.watch.window, facts));
    if (awaited.item->Index() >= 0) ListView1->UpdateItems(awaited.item->Index(), awaited.item->Index());
  }
  if (!awaited_.empty()) return;
  Timer1->SetEnabled(false);
  if (int unreached = std::exchange(unreachedElevated_, 0)) throw Exception(UnreachedElevatedText(unreached));
}

void TPlovent1::RunasAdministrator1Click(TObject*) {
  if (context_.elevation.RelaunchElevated()) Close();
}

std::vector<TListItem*> TPlovent1::SelectedItems() const {
  std::vector<TListItem*> items;
  int count = ListView1->SelCount();
  TListItem* item = count > 0 ? ListView1->Selected() : nullptr;
  for (int done = 0; done < count && item; ++done) {
    items.push_back(item);
    item = ListView1->GetNextItem(item, sdBelow, isSelected);
  }
  return items;
}

std::vector<WindowRecord> TPlovent1::SelectedRecords() const {
  std::vector<WindowRecord> records;
  for (TListItem* item : SelectedItems()) records.push_back(RecordOf(*item));
  return records;
}

void TPlovent1::About1Click(TObject*) {
  // The main window is also built without the box, by its own tests.
  if (AboutBox) AboutBox->ShowModal();
}

void TPlovent1::ListView1ColumnClick(TObject*, TListColumn* Column) {
  int index = Column->Index();
  std::uint8_t& state = SortStateForColumn(orders_, index);
  state = NextSortState(state);
  ListView1->CustomSort(index - 1);
}

// Data is the clicked column's index - 1, as ListView1ColumnClick gives it to the sort.
void TPlovent1::ListView1Compare(TObject*, TListItem* Item1, TListItem* Item2, int Data, int& Compare) {
  Compare = SortCompare(WindowColumns(), context_.windows, Data + 1, orders_, RowOf(*Item1), RowOf(*Item2));
}

}  // namespace zarvik
