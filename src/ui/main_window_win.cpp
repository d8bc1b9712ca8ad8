#include "ui/main_window_win.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "items/win_class.h"
#include "platform/top_level_windows_win.h"
#include "ui/about_win.h"
#include "winlist/listing.h"
#include "winlist/window_record.h"
#include "zarvik_version.h"

namespace zarvik {

TPlovent1* Plovent1 = nullptr;

namespace {

const WindowRecord& RecordOf(const TListItem& item) { return static_cast<const WindowRow&>(*item.Data).record; }

}  // namespace

// The stored description: the components in their stored order with their stored properties.
TPlovent1::TPlovent1(TComponent* AOwner, ProgramContext& context) : TForm(AOwner), context_(context) {
  WindowClassName = L"TPlovent1";
  SetCaption("Zarvik");
  SetBounds(221, 114, 590, 330);
  Position = poScreenCenter;
  Scaled = false;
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
  ListView1->SetTabOrder(0);
  for (auto [caption, width] : {std::pair{"Title", 220}, {"Class", 150}, {"Handle", 90}}) {
    TListColumn* column = ListView1->Columns.Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
  ListView1->OnColumnClick = [this](TObject* Sender, TListColumn* Column) { ListView1ColumnClick(Sender, Column); };
  ListView1->OnCompare = [this](TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare) {
    ListView1Compare(Sender, Item1, Item2, Data, Compare);
  };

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

  AnimateForm1 = new TAnimateForm(this);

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
  ListView1->PopupMenu = PopupMenu1;

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Filter = "All Files(*.*)|*.*";
  SaveDialog1->Options = ofOverwritePrompt | ofHideReadOnly;

  SystemMenu1 = new TSystemMenu(this);
  N1 = item(SystemMenu1->Items(), "-", nullptr);
  About1 = item(SystemMenu1->Items(), "&About", &TPlovent1::About1Click);

  OpenDialog1 = new TOpenDialog(this);

  MainMenu1 = new TMainMenu(this);
  File1 = item(MainMenu1->Items(), "&File", nullptr);
  OpenItemFile1 = item(File1, "&Open Item", &TPlovent1::OpenItemFileClick);
  SaveItem2 = item(File1, "&Save Item", &TPlovent1::SaveItem1Click);
  N3 = item(File1, "-", nullptr);
  MakeBatchcommand2 = item(File1, "&Make Batch command", &TPlovent1::MakeBatchcommand1Click);
  N5 = item(File1, "-", nullptr);
  N4 = item(File1, "Close", &TPlovent1::CloseBtnClick);
  Edit1 = item(MainMenu1->Items(), "&Edit", nullptr);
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
}

void TPlovent1::CloseBtnClick(TObject*) { Close(); }

void TPlovent1::FormCreate(TObject*) {
  if (!context_.arguments.empty()) WinClass::LoadItemList(context_.arguments.front(), context_.files);
  Application.SetTitle("Zarvik Ver " ZARVIK_VERSION);
  SetCaption(Application.Title());
  orders_ = SortStates{};
  ListWindows(0);
}

void TPlovent1::RefreshBtnClick(TObject*) {
  ListWindows(0);
  orders_ = SortStates{};
}

void TPlovent1::ItemReset1Click(TObject*) { ListWindows(0); }

void TPlovent1::ListWindows(int restrictFlag) {
  // Read once: nothing can change the title during the synchronous enumeration, and reading it for
  // every window would send the application window a WM_GETTEXT through both hooks each time.
  const std::u16string applicationTitle = context_.windows.Title(HandleOf(Application.Handle())).text;
  const ListingContext listing{applicationTitle, static_cast<int>(context_.arguments.size()), restrictFlag};
  ListView1->Items.BeginUpdate();
  ListView1->Items.Clear();
  ListTopLevelWindows(context_.windows, listing, WinClass::ItemListContains, [this](WindowRecord record) {
    ListView1->Items.Add()->Data = std::make_unique<WindowRow>(std::move(record));
  });
  ListView1->Items.EndUpdate();
}

void TPlovent1::HideBtnClick(TObject*) { ShowSelectedWindows(true); }

void TPlovent1::ShowBtnClick(TObject*) { ShowSelectedWindows(false); }

void TPlovent1::ShowSelectedWindows(bool Hide) {
  ShowRecordedWindows(context_.windows, SelectedRecords(), Hide);
}

std::vector<WindowRecord> TPlovent1::SelectedRecords() const {
  std::vector<WindowRecord> records;
  int count = ListView1->SelCount();
  TListItem* item = count > 0 ? ListView1->Selected() : nullptr;
  for (int done = 0; done < count && item; ++done) {
    records.push_back(RecordOf(*item));
    item = ListView1->GetNextItem(item, sdBelow, isSelected);
  }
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
  ListView1->CustomSort(nullptr, index - 1);
}

void TPlovent1::ListView1Compare(TObject*, TListItem* Item1, TListItem* Item2, int Data, int& Compare) {
  Compare = SortCompare(context_.windows, Data, orders_, RecordOf(*Item1), RecordOf(*Item2));
}

}  // namespace zarvik
