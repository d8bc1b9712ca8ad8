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
#include "forms/application_win.h"
#include "forms/button_win.h"
#include "forms/dialogs_win.h"
#include "forms/list_view_win.h"
#include "forms/menus_win.h"
#include "forms/panel_win.h"
#include "forms/timer_win.h"
#include "ui/program_context.h"
#include "ui/sort_rules.h"
#include "winlist/window_record.h"

namespace zarvik {

// A row of the window list: the window's record, which the list shows, then the window's Process and
// State, each read when first needed (the row drawn or read from outside, a sort by it) and kept for the
// listing.
class WindowRow : public TListItemData {
 public:
  static constexpr int kProcessColumn = 3;
  static constexpr int kStateColumn = 4;

  WindowRow(WindowRecord record, TopLevelWindows& windows);
  std::u16string Text(int column) const override;
  const std::u16string& Process() const;
  const std::u16string& State() const;
  // The State as read anew, once a Hide or a Show has reached the window.
  void SetState(std::u16string state) { Kept().state = std::move(state); }
  // The window of the record's handle text; empty for a text that is none.
  std::optional<WindowHandle> Window() const;

  const WindowRecord record;

 private:
  struct Details {
    std::optional<std::u16string> process;
    std::optional<std::u16string> state;
  };
  // Made on the first read: most rows of a long list are never drawn, and hold only the pointer.
  Details& Kept() const;
  TopLevelWindows& windows_;
  mutable std::unique_ptr<Details> details_;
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

  // Hides (Hide true) or shows without activating the windows of the selected rows, from the top down.
  void ShowSelectedWindows(bool Hide);

  std::uint8_t TitleOrder() const { return orders_.titleOrder; }
  std::uint8_t ClassOrder() const { return orders_.classOrder; }
  std::uint8_t HandleOrder() const { return orders_.handleOrder; }
  std::uint8_t ProcessOrder() const { return orders_.processOrder; }
  std::uint8_t StateOrder() const { return orders_.stateOrder; }

 private:
  // Empties the list and lists again with the restrict flag.
  void ListWindows(int restrictFlag);
  // The selected rows and their records, from the first selected row downwards, as many as are selected.
  std::vector<TListItem*> SelectedItems() const;
  std::vector<WindowRecord> SelectedRecords() const;
  // A row acted on by Hide or Show whose State is read again once its window has taken the change, or
  // at the deadline.
  struct AwaitedChange {
    TListItem* item;
    WindowHandle window;
    bool hide;
    std::chrono::steady_clock::time_point deadline;
  };
  ProgramContext& context_;
  SortStates orders_;
  std::deque<AwaitedChange> awaited_;
  // Rows awaited that read elevated and did not take their change, told of once none is awaited.
  int unreachedElevated_ = 0;
};

extern TPlovent1* Plovent1;

}  // namespace zarvik
