#pragma once
// A control of the form layer: TListView (report view) and its rows and columns. Implemented in controls_win.cpp.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/application_win.h"

namespace zarvik {

class TListView;

// What the program keeps in a row. The view asks it for a column's text whenever it shows or searches one.
class TListItemData {
 public:
  virtual ~TListItemData() = default;
  // The text of the column (0 the caption, then the sub-items), UTF-16; empty where the row has none.
  virtual std::u16string Text(int column) const = 0;
};

// One row, held by the program: the view is told only how many rows there are and asks for the texts
// it draws.
class TListItem {
 public:
  std::unique_ptr<TListItemData> Data;

  TListView* Owner() const { return view_; }
  // The row's position among the rows in view, in the view's current order; -1 when the filter keeps
  // it out of view.
  int Index() const { return index_; }
  bool Selected() const;
  void SetSelected(bool selected);

 private:
  friend class TListView;
  friend class TListItems;
  TListItem(TListView* view, int index) : view_(view), index_(index) {}
  TListView* view_;
  int index_;
};

// The rows the program holds, and of them the rows in view: those the view's filter keeps.
class TListItems {
 public:
  // A new row at the end, in view until the filter is next applied: at the end of an update.
  TListItem* Add();
  void Clear();
  // The rows in view.
  int Count() const { return static_cast<int>(shown_.size()); }
  // Every row held, those out of view too.
  int HeldCount() const { return static_cast<int>(items_.size()); }
  // The row at this position among the rows in view.
  TListItem* operator[](int index) const;
  // The first held row, in view or not, for which the test holds; null when none does.
  TListItem* Find(const std::function<bool(const TListItemData& row)>& test) const;
  // The view learns of rows cleared and added between the two only at the end; nestable. The program
  // takes no messages in between, so nothing is drawn meanwhile.
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TListView;
  explicit TListItems(TListView* view) : view_(view) {}
  // The rows in view anew from the held ones through the view's filter, in their order.
  void ApplyFilter();
  void TellCount();
  void ForgetRows();
  TListView* view_;
  std::vector<std::unique_ptr<TListItem>> items_;  // every row, in the view's order
  std::vector<TListItem*> shown_;                  // the rows in view, in the same order
  int updateDepth_ = 0;
  bool cleared_ = false;  // within the update
};

class TListColumn {
 public:
  const std::string& Caption() const { return caption_; }
  // In pixels at 96 DPI, as the view's other bounds; the column has it scaled to the view's DPI.
  int Width() const { return width_; }
  void SetCaption(std::string_view caption);
  void SetWidth(int width);
  int Index() const { return index_; }

 private:
  friend class TListColumns;
  friend class TListView;
  TListColumn(TListView* view, int index) : view_(view), index_(index) {}
  void Apply(bool insert);
  TListView* view_;
  int index_;
  std::string caption_;
  int width_ = 50;
};

class TListColumns {
 public:
  TListColumn* Add();
  int Count() const { return static_cast<int>(columns_.size()); }
  TListColumn* operator[](int index) const { return columns_.at(static_cast<std::size_t>(index)).get(); }

 private:
  friend class TListView;
  explicit TListColumns(TListView* view) : view_(view) {}
  TListView* view_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

enum TViewStyle { vsReport };
enum TSearchDirection { sdAll, sdBelow };
enum TItemState { isNone = 0, isSelected = 1 };

using TLVCompareEvent =
    std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
// Whether a row is in view; an empty one keeps every row.
using TLVFilter = std::function<bool(const TListItemData& row)>;

// A report-style list view over the program's own rows (an owner-data list view control): the control
// keeps only the row count, the selection and the focus, and asks for each text it shows, whoever asks
// it (the program, the painting, or another process with LVM_GETITEMTEXT); type-ahead asks for the
// row whose caption starts with the typed text.
class TListView : public TWinControl {
 public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;

  TListColumns Columns{this};
  TListItems Items{this};

  TViewStyle ViewStyle = vsReport;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool multiSelect);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool rowSelect);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool hideSelection);

  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;

  int SelCount();
  // The first selected row in list order, or null.
  TListItem* Selected();
  // The next row from start (null: from before the first) in the direction with the state.
  TListItem* GetNextItem(TListItem* start, TSearchDirection direction, int states);
  // Sorts the rows with OnCompare, which is given data, keeping rows that compare equal in their order;
  // the selected rows stay selected, the focused row focused, the selection's anchor where it was. False
  // when there is no OnCompare or no window yet.
  bool CustomSort(int data);
  // Draws the rows from first to last (positions) again, asking for their texts anew.
  void UpdateItems(int first, int last);
  // Shows only the rows the filter keeps, in their order (every row for an empty filter). The selected
  // rows that stay in view stay selected, the focused one focused, the anchor where it was. Rows added
  // later are filtered when their update ends; a sort orders the held rows, those out of view too.
  void SetFilter(TLVFilter filter);
  // Selects every row in view.
  void SelectAll();
  // Selects and focuses the row alone and scrolls it into view.
  void SelectOnly(TListItem* item);

 protected:
  CreateParams GetCreateParams() override;
  void HandleCreated() override;
  bool Notified(TMessage& Message) override;
  // The columns too: a width the user has dragged keeps its size in inches, the others their design's.
  void DpiChanged(int oldDpi) override;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  // The row that type-ahead or LVM_FINDITEM asks for (LVFI_ flags), from start on; -1 when none.
  int FindRow(std::wstring_view text, UINT flags, int start);
  // Runs change, which may reorder the held rows or change which are in view, then puts the selection,
  // the focus and the anchor back on the rows that carried them, where they are still in view.
  void KeepingStates(const std::function<void()>& change);
  // Takes the selection and the focus off the rows that have them.
  void ClearStates();
  TLVFilter filter_;
  bool readOnly_ = false;
  bool multiSelect_ = false;
  bool rowSelect_ = false;
  bool hideSelection_ = true;
};

}  // namespace zarvik
