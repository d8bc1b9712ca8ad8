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
  // The row's position in the view's current order.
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

class TListItems {
 public:
  // A new row at the end.
  TListItem* Add();
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  // The row at this position in the view's current order.
  TListItem* operator[](int index) const;
  // The view learns of rows cleared and added between the two only at the end; nestable. The program
  // takes no messages in between, so nothing is drawn meanwhile.
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TListView;
  explicit TListItems(TListView* view) : view_(view) {}
  void TellCount();
  void ForgetRows();
  TListView* view_;
  std::vector<std::unique_ptr<TListItem>> items_;  // in the view's order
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

using TLVCompareEvent = std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;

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
  bool readOnly_ = false;
  bool multiSelect_ = false;
  bool rowSelect_ = false;
  bool hideSelection_ = true;
};

}  // namespace zarvik
