#pragma once
#include <windows.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/new_ctrls_win.h"
#include "components/sys_ctrls_win.h"
#include "components/window_finder_win.h"
#include "forms/application_win.h"
#include "forms/button_win.h"
#include "forms/dialogs_win.h"
#include "forms/edit_win.h"
#include "forms/label_win.h"
#include "forms/list_view_win.h"
#include "forms/menus_win.h"
#include "forms/panel_win.h"
#include "forms/timer_win.h"
#include "ui/program_context.h"
#include "ui/sort_rules.h"
#include "ui/window_columns.h"
#include "winlist/listing.h"
#include "winlist/row_filter.h"
#include "winlist/window_record.h"

namespace zarvik {

// A row of the window list as the list view asks it for its texts, through the column table.
class WindowListRow : public TListItemData {
 public:
  WindowListRow(WindowRecord record, ListingReads& listing) : row(std::move(record), listing) {}
  std::u16string Text(int column) const override { return ColumnText(WindowColumns(), row, column); }

  WindowRow row;
};

// The main window: the button panel on the left, the window list on the right, the menus, and the
// handlers of every command.
class TPlovent1 : public TForm {
 public:
  TPlovent1(TComponent* AOwner, ProgramContext& context);

  TPanel* Panel1 = nullptr;
  TListView* ListView1 = nullptr;
  TPanel* Panel2 = nullptr;
  TBitBtn* HideBtn = nullptr;
  TBitBtn* ShowBtn = nullptr;
  TBitBtn* CloseBtn = nullptr;
  TBitBtn* RefreshBtn = nullptr;
  TAnimateForm* AnimateForm1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* SaveItem1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TSystemMenu* SystemMenu1 = nullptr;
  TMenuItem* About1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* MakeBatchcommand1 = nullptr;
  TMenuItem* OpenItemFile = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TMenuItem* ItemReset1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* OpenItemFile1 = nullptr;
  TMenuItem* SaveItem2 = nullptr;
  TMenuItem* ItemReset2 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* MakeBatchcommand2 = nullptr;
  TMenuItem* N4 = nullptr;
  TMenuItem* N5 = nullptr;
  // Disabled when Zarvik runs elevated already.
  TMenuItem* RunasAdministrator1 = nullptr;
  TMenuItem* Edit1 = nullptr;
  TMenuItem* Help1 = nullptr;
  TMenuItem* About2 = nullptr;
  TMenuItem* HowtoUseHelp1 = nullptr;
  TMenuItem* SearchforHelpOn1 = nullptr;
  TMenuItem* Contents1 = nullptr;
  // Reads the State of rows acted on by Hide or Show again once their windows took the change.
  TTimer* Timer1 = nullptr;
  // Above the list: the filter field and how many rows are in view of how many listed.
  TPanel* FilterPanel = nullptr;
  TEdit* FilterEdit = nullptr;
  TLabel* CountLabel = nullptr;
  TMenuItem* Copy1 = nullptr;
  TMenuItem* SelectAll1 = nullptr;
  TMenuItem* N6 = nullptr;
  TMenuItem* Filter1 = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N8 = nullptr;
  TMenuItem* Copy2 = nullptr;
  // In the button panel: dragged onto a window, selects that window's row.
  TWindowFinder* WindowFinder1 = nullptr;
  // Puts the count back in place of what the finder said for a moment.
  TTimer* StatusTimer = nullptr;
  // Reads the rows' Process ahead, a few milliseconds at a time, once the filter field has the focus.
  TTimer* ProcessTimer = nullptr;

  void CloseBtnClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void RefreshBtnClick(TObject* Sender);
  void HideBtnClick(TObject* Sender);
  void ShowBtnClick(TObject* Sender);
  void SaveItem1Click(TObject* Sender);
  void About1Click(TObject* Sender);
  void MakeBatchcommand1Click(TObject* Sender);
  void OpenItemFileClick(TObject* Sender);
  void ItemReset1Click(TObject* Sender);
  void ListView1ColumnClick(TObject* Sender, TListColumn* Column);
  void ListView1Compare(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare);
  void Timer1Timer(TObject* Sender);
  // Starts Zarvik again elevated with the same arguments, and closes this run once the new one has
  // started; nothing else when the user declines.
  void RunasAdministrator1Click(TObject* Sender);
  void FilterEditChange(TObject* Sender);
  void FilterEditEnter(TObject* Sender);
  void ProcessTimerTimer(TObject* Sender);
  bool FilterEditKeyDown(TObject* Sender, WORD Key);
  void Filter1Click(TObject* Sender);
  void Copy1Click(TObject* Sender);
  void SelectAll1Click(TObject* Sender);
  HWND WindowFinder1Track(TObject* Sender, HWND Under);
  void WindowFinder1Drop(TObject* Sender, HWND Under);
  void WindowFinder1Cancel(TObject* Sender);
  void StatusTimerTimer(TObject* Sender);

  // Hides (Hide true) or shows without activating the windows of the selected rows, from the top down.
  void ShowSelectedWindows(bool Hide);

  // The sort state of the column at index (sort_rules.h).
  std::uint8_t SortState(int column) const { return orders_.at(static_cast<std::size_t>(column)); }

 private:
  // Empties the list and lists again with the restrict flag.
  void ListWindows(int restrictFlag);
  // The selected rows and their records, from the first selected row downwards, as many as are selected.
  std::vector<TListItem*> SelectedItems() const;
  std::vector<WindowRecord> SelectedRecords() const;
  // "12 of 340": the rows in view of the rows listed.
  void ShowCount();
  // The text in the count's place: for as long as the finder is dragged, or for a moment.
  void ShowStatus(std::u16string_view text, bool forAMoment);
  // What the finder points at: the row of the window's top-level window, or of the nearest of its owners
  // that has one, and the window to outline; own is a window of this program.
  struct FinderTarget {
    TListItem* item = nullptr;
    HWND window = nullptr;
    bool own = false;
  };
  FinderTarget FinderTargetAt(HWND under) const;
  // A row acted on by Hide or Show whose State is read again once its window has taken the change, or
  // at the deadline.
  struct AwaitedChange {
    TListItem* item;
    ChangeWatch watch;
    std::chrono::steady_clock::time_point deadline;
  };
  ProgramContext& context_;
  // What the rows of the listing shown share; cleared as the rows are replaced.
  ListingReads listing_{context_.windows};
  SortStates orders_ = SortStates(WindowColumns().size());
  std::deque<AwaitedChange> awaited_;
  // Rows awaited that read elevated and did not take their change, told of once none is awaited.
  int unreachedElevated_ = 0;
  // Made when the filter is first given a text.
  CaseTable upperCase_;
  RowFilter filter_;
};

extern TPlovent1* Plovent1;

}  // namespace zarvik
