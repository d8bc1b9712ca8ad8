#include "forms/button_win.h"
#include "forms/edit_win.h"
#include "forms/image_win.h"
#include "forms/label_win.h"
#include "forms/list_view_win.h"
#include "forms/panel_win.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "forms/dpi_win.h"
#include "forms/forms_internal_win.h"
#include "forms/menus_win.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

UINT BevelEdge(TBevelCut cut) { return cut == bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER; }

std::wstring WideText(const TListItem& item, int column) {
  return item.Data ? std::wstring(AsWide(item.Data->Text(column))) : std::wstring();
}

}  // namespace

// ---- TPanel

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

TWinControl::CreateParams TPanel::GetCreateParams() {
  return {L"TPanel", true, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
}

RECT TPanel::AlignRect() {
  RECT area = TWinControl::AlignRect();
  int inset = (BevelOuter != bvNone ? 1 : 0) + (BevelInner != bvNone ? 1 : 0);
  InflateRect(&area, -inset, -inset);
  return area;
}

void TPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Handle(), &paint);
      RECT area;
      GetClientRect(Handle(), &area);
      if (BevelOuter != bvNone) DrawEdge(dc, &area, BevelEdge(BevelOuter), BF_RECT | BF_ADJUST);
      if (BevelInner != bvNone) DrawEdge(dc, &area, BevelEdge(BevelInner), BF_RECT | BF_ADJUST);
      EndPaint(Handle(), &paint);
      return;
    }
    case WM_SIZE: InvalidateRect(Handle(), nullptr, TRUE); break;
  }
  TWinControl::WndProc(Message);
}

// ---- TListItem, TListItems, TListColumn

bool TListItem::Selected() const {
  return view_->HandleAllocated() && index_ >= 0 &&
         SendMessageW(view_->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index_), LVIS_SELECTED) != 0;
}

void TListItem::SetSelected(bool selected) {
  if (!view_->HandleAllocated() || index_ < 0) return;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED;
  state.state = selected ? LVIS_SELECTED : 0;
  SendMessageW(view_->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&state));
}

TListItem* TListItems::Add() {
  items_.push_back(std::unique_ptr<TListItem>(new TListItem(view_, Count())));
  shown_.push_back(items_.back().get());
  if (updateDepth_ == 0) TellCount();
  return items_.back().get();
}

void TListItems::Clear() {
  shown_.clear();
  items_.clear();
  // Within an update the control learns of it at the end, with the new rows.
  if (updateDepth_ > 0) cleared_ = true;
  else ForgetRows();
}

TListItem* TListItems::operator[](int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return shown_[static_cast<std::size_t>(index)];
}

TListItem* TListItems::Find(const std::function<bool(const TListItemData& row)>& test) const {
  for (const auto& item : items_) {
    if (item->Data && test(*item->Data)) return item.get();
  }
  return nullptr;
}

void TListItems::ApplyFilter() {
  shown_.clear();
  const TLVFilter& filter = view_->filter_;
  for (auto& item : items_) {
    bool kept = !filter || !item->Data || filter(*item->Data);
    item->index_ = kept ? Count() : -1;
    if (kept) shown_.push_back(item.get());
  }
}

void TListItems::TellCount() {
  if (!view_->HandleAllocated()) return;
  SendMessageW(view_->Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(Count()), LVSICF_NOSCROLL);
}

void TListItems::ForgetRows() {
  // Also forgets the selection and the focus, at once whatever the number of rows.
  if (view_->HandleAllocated()) SendMessageW(view_->Handle(), LVM_DELETEALLITEMS, 0, 0);
}

void TListItems::BeginUpdate() { ++updateDepth_; }

// Nothing is drawn while the program does not take messages, so the control is not told to stop drawing:
// turning its drawing back on would lay out its scroll bars and header again. Rows cleared and added
// again to as many are new rows in the old count: the control then forgets the selection, the focus and
// the selection's anchor and shows them from the first row, as after deleting them all, without laying
// out anything anew.
void TListItems::EndUpdate() {
  if (--updateDepth_ > 0) return;
  const bool cleared = std::exchange(cleared_, false);
  // An empty filter keeps every row as added: the rows need no second pass.
  if (view_->filter_) ApplyFilter();
  if (!view_->HandleAllocated()) return;
  HWND list = view_->Handle();
  const bool sameCount = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == Count();
  if (cleared && sameCount && Count() > 0) {
    view_->ClearStates();
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, -1);
    SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
  } else {
    if (cleared) ForgetRows();
    TellCount();
  }
  InvalidateRect(list, nullptr, TRUE);
}

void TListColumn::SetCaption(std::string_view caption) {
  caption_ = caption;
  if (view_->HandleAllocated()) Apply(false);
}

void TListColumn::SetWidth(int width) {
  width_ = width;
  if (view_->HandleAllocated()) Apply(false);
}

void TListColumn::Apply(bool insert) {
  std::wstring text = Utf8ToWide(caption_);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = text.data();
  column.cx = view_->ScalePixels(width_);
  column.iSubItem = index_;
  SendMessageW(view_->Handle(), insert ? LVM_INSERTCOLUMNW : LVM_SETCOLUMNW, static_cast<WPARAM>(index_),
               reinterpret_cast<LPARAM>(&column));
}

TListColumn* TListColumns::Add() {
  columns_.push_back(std::unique_ptr<TListColumn>(new TListColumn(view_, Count())));
  TListColumn* column = columns_.back().get();
  if (view_->HandleAllocated()) column->Apply(true);
  return column;
}

// ---- TListView

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 250, 150); }

TListView::~TListView() {
  // The rows point at the items: the window goes first.
  DestroyHandle();
}

TWinControl::CreateParams TListView::GetCreateParams() {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_OWNERDATA;
  if (!readOnly_) style |= LVS_EDITLABELS;
  if (!multiSelect_) style |= LVS_SINGLESEL;
  if (!hideSelection_) style |= LVS_SHOWSELALWAYS;
  return {WC_LISTVIEWW, false, style, WS_EX_CLIENTEDGE};
}

void TListView::HandleCreated() {
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, rowSelect_ ? LVS_EX_FULLROWSELECT : 0);
  for (auto& column : Columns.columns_) column->Apply(true);
  Items.TellCount();
}

void TListView::DpiChanged(int oldDpi) {
  TWinControl::DpiChanged(oldDpi);
  for (auto& column : Columns.columns_) {
    int shown = static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column->index_), 0));
    if (shown != ScaleToDpi(column->width_, oldDpi)) column->width_ = MulDiv(shown, kDesignDpi, oldDpi);
    column->Apply(false);
  }
}

void TListView::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  UpdateStyle();
}

void TListView::SetMultiSelect(bool multiSelect) {
  multiSelect_ = multiSelect;
  UpdateStyle();
}

void TListView::SetHideSelection(bool hideSelection) {
  hideSelection_ = hideSelection;
  UpdateStyle();
}

void TListView::SetRowSelect(bool rowSelect) {
  rowSelect_ = rowSelect;
  if (HandleAllocated()) {
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, rowSelect_ ? LVS_EX_FULLROWSELECT : 0);
  }
}

int TListView::SelCount() {
  if (!HandleAllocated()) return 0;
  return static_cast<int>(SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0));
}

TListItem* TListView::Selected() { return GetNextItem(nullptr, sdAll, isSelected); }

TListItem* TListView::GetNextItem(TListItem* start, TSearchDirection direction, int states) {
  if (!HandleAllocated()) return nullptr;
  int from = start ? start->Index() : -1;
  UINT flags = (direction == sdBelow ? LVNI_BELOW : LVNI_ALL) | ((states & isSelected) ? LVNI_SELECTED : 0);
  return Items[static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(from), flags))];
}

void TListView::KeepingStates(const std::function<void()>& change) {
  HWND list = Handle();
  // The control knows rows only by position: remember which rows carry the selection, the focus and the
  // anchor of a Shift selection, change the rows, then put each state back on its row's new position.
  auto rowAt = [this](LRESULT index) { return Items[static_cast<int>(index)]; };
  std::vector<TListItem*> selected;
  for (int index = -1; (index = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, index, LVNI_SELECTED))) >= 0;)
    selected.push_back(rowAt(index));
  TListItem* focused = rowAt(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  TListItem* anchor = rowAt(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  int count = Items.Count();

  // Taken off while the control has its old count.
  ClearStates();
  change();

  LVITEMW state{};
  if (Items.Count() != count) Items.TellCount();
  state.stateMask = state.state = LVIS_SELECTED;
  for (TListItem* item : selected) {
    if (item->index_ >= 0)
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item->index_), reinterpret_cast<LPARAM>(&state));
  }
  if (focused && focused->index_ >= 0) {
    state.stateMask = state.state = LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(focused->index_), reinterpret_cast<LPARAM>(&state));
  }
  SendMessageW(list, LVM_SETSELECTIONMARK, 0, anchor ? anchor->index_ : -1);
  InvalidateRect(list, nullptr, FALSE);
}

void TListView::ClearStates() {
  HWND list = Handle();
  // Each state taken off the rows that have it: taking one off every row at once makes the control go
  // through them all, which costs more than the sort of a thousand rows.
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  for (int index = -1; (index = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, index, LVNI_SELECTED))) >= 0;)
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
  if (LRESULT index = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED); index >= 0)
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
}

bool TListView::CustomSort(int data) {
  if (!HandleAllocated() || !OnCompare) return false;
  // Sorted as pointers first: a comparison that throws leaves the rows as they were.
  std::vector<TListItem*> order;
  order.reserve(Items.items_.size());
  for (auto& item : Items.items_) order.push_back(item.get());
  std::stable_sort(order.begin(), order.end(), [&](TListItem* first, TListItem* second) {
    int result = 0;
    OnCompare(this, first, second, data, result);
    return result < 0;
  });
  KeepingStates([&] {
    for (auto& item : Items.items_) item.release();
    Items.shown_.clear();
    for (std::size_t index = 0; index < order.size(); ++index) {
      Items.items_[index].reset(order[index]);
      // The sort changes no row's being in view.
      if (order[index]->index_ >= 0) {
        order[index]->index_ = Items.Count();
        Items.shown_.push_back(order[index]);
      }
    }
  });
  return true;
}

void TListView::SetFilter(TLVFilter filter) {
  filter_ = std::move(filter);
  if (!HandleAllocated()) {
    Items.ApplyFilter();
    return;
  }
  KeepingStates([&] { Items.ApplyFilter(); });
}

void TListView::SelectAll() {
  if (!HandleAllocated()) return;
  LVITEMW state{};
  state.stateMask = state.state = LVIS_SELECTED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
}

void TListView::SelectOnly(TListItem* item) {
  if (!HandleAllocated() || !item || item->index_ < 0) return;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(item->index_), reinterpret_cast<LPARAM>(&state));
  SendMessageW(Handle(), LVM_SETSELECTIONMARK, 0, item->index_);
  SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(item->index_), FALSE);
}

void TListView::UpdateItems(int first, int last) {
  if (HandleAllocated()) SendMessageW(Handle(), LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last));
}

int TListView::FindRow(std::wstring_view wanted, UINT flags, int start) {
  // Only texts are searched: the rows have no user values or positions to look for.
  if (!(flags & (LVFI_STRING | LVFI_PARTIAL))) return -1;
  bool prefix = flags & LVFI_PARTIAL;
  int count = Items.Count();
  if (start < 0 || start >= count) start = 0;
  int last = flags & LVFI_WRAP ? start + count : count;
  for (int step = start; step < last; ++step) {
    int index = step % count;
    // As the control compares its own rows: case-insensitive, the first column only.
    const std::wstring caption = WideText(*Items[index], 0);
    bool longEnough = prefix ? caption.size() >= wanted.size() : caption.size() == wanted.size();
    if (longEnough && CompareStringOrdinal(caption.data(), static_cast<int>(wanted.size()), wanted.data(),
                                           static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL) {
      return index;
    }
  }
  return -1;
}

bool TListView::Notified(TMessage& Message) {
  if (Message.Msg != WM_NOTIFY) return false;
  auto* header = reinterpret_cast<NMHDR*>(Message.LParam);
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(Message.LParam);
      TListItem* item = Items[info->item.iItem];
      if (!(info->item.mask & LVIF_TEXT) || !item) return true;
      CopyToBuffer(WideText(*item, info->item.iSubItem), info->item.pszText, info->item.cchTextMax);
      return true;
    }
    case LVN_ODFINDITEMW: {
      auto* find = reinterpret_cast<NMLVFINDITEMW*>(Message.LParam);
      Message.Result = find->lvfi.psz ? FindRow(find->lvfi.psz, find->lvfi.flags, find->iStart) : -1;
      return true;
    }
    case LVN_BEGINLABELEDITW: Message.Result = readOnly_; return true;
    case LVN_COLUMNCLICK: {
      auto* list = reinterpret_cast<NMLISTVIEW*>(Message.LParam);
      if (OnColumnClick && list->iSubItem >= 0 && list->iSubItem < Columns.Count()) {
        OnColumnClick(this, Columns[list->iSubItem]);
      }
      return true;
    }
  }
  return false;
}

// ---- TButton, TBitBtn

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 75, 25); }

TWinControl::CreateParams TButton::GetCreateParams() {
  return {WC_BUTTONW, false,
          static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | (Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON))};
}

void TButton::Click() {
  if (ModalResult != mrNone) {
    if (TCustomForm* form = ParentForm()) form->ModalResult = ModalResult;
  }
  if (OnClick) OnClick(this);
}

bool TButton::Notified(TMessage& Message) {
  if (Message.Msg != WM_COMMAND || HIWORD(Message.WParam) != BN_CLICKED) return false;
  Click();
  return true;
}

bool TButton::DialogKey(int key) {
  if (!HandleAllocated() || !IsWindowVisible(Handle()) || !IsWindowEnabled(Handle())) return false;
  bool pressed = (key == VK_RETURN && (Default || GetFocus() == Handle())) || (key == VK_ESCAPE && Cancel);
  if (pressed) Click();
  return pressed;
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  if (kind_ == bkCancel) {
    Cancel = true;
    ModalResult = mrCancel;
    ControlId = IDCANCEL;
  }
  if (HandleAllocated()) {
    SetWindowLongPtrW(Handle(), GWLP_ID, ControlId);
    SendMessageW(Handle(), BM_SETSTYLE, GetCreateParams().style & BS_TYPEMASK, TRUE);
  }
}

TWinControl::CreateParams TBitBtn::GetCreateParams() {
  CreateParams params = TButton::GetCreateParams();
  // The glyph is drawn by the button itself, the same way on every system.
  if (kind_ != bkCustom) params.style = (params.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
  return params;
}

bool TBitBtn::Notified(TMessage& Message) {
  if (Message.Msg == WM_DRAWITEM) {
    DrawButton(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
    return true;
  }
  return TButton::Notified(Message);
}

void TBitBtn::DrawButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  bool pushed = item.itemState & ODS_SELECTED;
  bool disabled = item.itemState & ODS_DISABLED;
  DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  TCustomForm* form = ParentForm();
  SelectedObject font(dc, form ? form->Font.Handle() : nullptr);
  std::wstring text = Utf8ToWide(Caption());
  RECT textArea{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &textArea, DT_SINGLELINE | DT_CALCRECT);
  // The glyph's design, 10 pixels with a gap of 4 and a stroke of 2, scaled as the caption's font is.
  const int kGlyph = ScalePixels(10);
  const int kGap = ScalePixels(4);
  int offset = pushed ? 1 : 0;
  int contentWidth = kGlyph + kGap + (textArea.right - textArea.left);
  int left = area.left + (area.right - area.left - contentWidth) / 2 + offset;
  int top = area.top + (area.bottom - area.top - kGlyph) / 2 + offset;

  // The cancel glyph: a red cross, grey when the button is disabled.
  {
    UniquePen pen(CreatePen(PS_SOLID, ScalePixels(2), disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(0xC0, 0, 0)));
    SelectedObject selected(dc, pen.get());
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, left + kGlyph, top + kGlyph);
    MoveToEx(dc, left + kGlyph, top, nullptr);
    LineTo(dc, left, top + kGlyph);
  }

  RECT captionArea{left + kGlyph + kGap, area.top + offset, area.right, area.bottom + offset};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextW(dc, text.c_str(), -1, &captionArea,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | ((item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0));

  if (item.itemState & ODS_FOCUS) {
    RECT focus = item.rcItem;
    InflateRect(&focus, -ScalePixels(4), -ScalePixels(4));
    DrawFocusRect(dc, &focus);
  }
}

// ---- TLabel

TLabel::TLabel(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 65, 17); }

TWinControl::CreateParams TLabel::GetCreateParams() {
  return {WC_STATICW, false,
          static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | (Alignment == taCenter ? SS_CENTER : SS_LEFT) |
                             (Layout == tlCenter ? SS_CENTERIMAGE : 0) | (AutoSize ? 0 : SS_ENDELLIPSIS))};
}

// An aligned label is placed by its parent's alignment: its design's bounds would move it out of place.
void TLabel::HandleCreated() {
  if (Align() == alNone) ApplyBounds();
}

void TLabel::SetCaption(std::string_view caption) {
  TWinControl::SetCaption(caption);
  if (Align() == alNone) ApplyBounds();
}

SIZE TLabel::ScaledSize() const {
  // The form's font makes its handle on first use, which a const form could not.
  auto* form = const_cast<TCustomForm*>(ParentForm());
  if (!AutoSize || !form) return TWinControl::ScaledSize();
  std::wstring text = Utf8ToWide(Caption());
  RECT extent{0, 0, 0, 0};
  ScreenDC screen;
  SelectedObject font(screen.Get(), form->Font.Handle());
  DrawTextW(screen.Get(), text.empty() ? L" " : text.c_str(), -1, &extent, DT_SINGLELINE | DT_CALCRECT);
  return {extent.right, extent.bottom};
}

// ---- TEdit

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 121, 23); }

TEdit::~TEdit() {
  // The key procedure points at this control: the window goes first, taking it off.
  DestroyHandle();
}

TWinControl::CreateParams TEdit::GetCreateParams() {
  return {WC_EDITW, false, static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL),
          WS_EX_CLIENTEDGE};
}

void TEdit::HandleCreated() {
  SetWindowSubclass(Handle(), KeyProc, 0, reinterpret_cast<DWORD_PTR>(this));
  if (!textHint_.empty()) SetTextHint(textHint_);
}

std::u16string TEdit::Text() {
  if (!HandleAllocated()) return {};
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return std::u16string(AsUtf16(text));
}

void TEdit::SetText(std::u16string_view text) { SetWindowTextW(Handle(), std::wstring(AsWide(text)).c_str()); }

void TEdit::SetTextHint(std::string_view hint) {
  textHint_ = hint;
  if (HandleAllocated()) {
    std::wstring text = Utf8ToWide(textHint_);
    SendMessageW(Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

bool TEdit::Notified(TMessage& Message) {
  if (Message.Msg != WM_COMMAND) return false;
  switch (HIWORD(Message.WParam)) {
    case EN_CHANGE:
      if (OnChange) OnChange(this);
      return true;
    case EN_SETFOCUS:
      if (OnEnter) OnEnter(this);
      return true;
  }
  return false;
}

bool TEdit::DialogKey(int key) {
  return OnKeyDown && GetFocus() == Handle() && OnKeyDown(this, static_cast<WORD>(key));
}

bool TEdit::WantsShortCut(WORD shortCut) {
  for (char key : {'C', 'V', 'X', 'A', 'Z'}) {
    if (shortCut == (scCtrl | key)) return true;
  }
  return false;
}

LRESULT CALLBACK TEdit::KeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR self) noexcept {
  auto* edit = reinterpret_cast<TEdit*>(self);
  if (message == WM_KEYDOWN && edit->OnKeyDown) {
    bool taken = false;
    Guarded([&] { taken = edit->OnKeyDown(edit, static_cast<WORD>(wParam)); });
    if (taken) return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, KeyProc, id);
  return DefSubclassProc(window, message, wParam, lParam);
}

// ---- TImage

TImage::TImage(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 105, 105); }

TWinControl::CreateParams TImage::GetCreateParams() {
  return {WC_STATICW, false, static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | SS_ICON | (Stretch ? 0 : SS_CENTERIMAGE))};
}

void TImage::HandleCreated() { ShowIcon(); }

void TImage::DpiChanged(int oldDpi) {
  TWinControl::DpiChanged(oldDpi);
  ShowIcon();
}

void TImage::SetIconResource(int id) {
  iconId_ = id;
  if (HandleAllocated()) ShowIcon();
}

void TImage::ShowIcon() {
  if (!iconId_) return;
  SIZE size = ScaledSize();
  UniqueIcon icon = LoadIconResource(iconId_, size.cx, size.cy);
  SendMessageW(Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), 0);
  icon_ = std::move(icon);
}

}  // namespace zarvik
