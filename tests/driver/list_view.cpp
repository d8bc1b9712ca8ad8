#include "driver.h"

#include <commctrl.h>

#include <stdexcept>
#include <type_traits>

namespace zarvik::e2e {

namespace {

// One item record and its text buffer in the list view's process; reused for every row read.
class RemoteItem {
 public:
  static constexpr int kTextSize = 1024;  // above the list's 255-unit texts, so a cut shows
  explicit RemoteItem(HANDLE process) : buffer_(process, sizeof(LVITEMW) + kTextSize * sizeof(wchar_t)) {}

  std::string Text(HWND listView, int row, int column, int size = kTextSize) {
    return Read<char, LVITEMA>(listView, LVM_GETITEMTEXTA, row, column, size);
  }
  std::string TextUtf8(HWND listView, int row, int column) {
    return Utf8(Read<wchar_t, LVITEMW>(listView, LVM_GETITEMTEXTW, row, column, kTextSize));
  }

  // The text in the list's own units: bytes through the ANSI message, UTF-16 through the Unicode one.
  template <typename Unit, typename Item>
  std::basic_string<Unit> Read(HWND listView, UINT message, int row, int column, int size) {
    Item item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<Unit*>(buffer_.Param(sizeof(Item)));
    item.cchTextMax = std::min(size, kTextSize);
    buffer_.Write(0, &item, sizeof item);
    auto length = static_cast<int>(std::is_same_v<Unit, char> ? SendMessageA(listView, message, row, buffer_.Param())
                                                              : SendMessageW(listView, message, row, buffer_.Param()));
    std::basic_string<Unit> text(std::min(std::max(length, 0), item.cchTextMax - 1), Unit{});
    buffer_.Read(sizeof(Item), text.data(), text.size() * sizeof(Unit));
    return text;
  }

  void SetState(HWND listView, int row, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    buffer_.Write(0, &item, sizeof item);
    if (!SendMessageA(listView, LVM_SETITEMSTATE, row, buffer_.Param()))
      throw std::runtime_error("the list refused a selection change of row " + std::to_string(row));
  }

 private:
  RemoteBuffer buffer_;
};

}  // namespace

std::string RowDefect(const ListRow& row) {
  if (row.title.empty()) return "empty title";
  if (row.title.size() > 255) return "title longer than 255 bytes";
  if (row.className.size() > 255) return "class name longer than 255 bytes";
  if (row.title == kMainCaption) return "the application's own title";
  if (row.className == "IME") return "an input-method window";
  if (row.handleText.size() != 8 || row.handleText.find_first_not_of("0123456789ABCDEF") != std::string::npos)
    return "handle text \"" + row.handleText + "\"";
  return {};
}

RemoteListView::RemoteListView(HWND listView, HANDLE process) : listView_(listView), process_(process) {}

HWND RemoteListView::Header() const { return reinterpret_cast<HWND>(SendMessageW(listView_, LVM_GETHEADER, 0, 0)); }

std::string RemoteListView::ColumnCaptionUtf8(int column) const {
  constexpr int kCaptionSize = 256;
  RemoteBuffer buffer(process_, sizeof(LVCOLUMNW) + kCaptionSize * sizeof(wchar_t));
  LVCOLUMNW request{};
  request.mask = LVCF_TEXT;
  request.pszText = reinterpret_cast<wchar_t*>(buffer.Param(sizeof(LVCOLUMNW)));
  request.cchTextMax = kCaptionSize;
  buffer.Write(0, &request, sizeof request);
  if (!SendMessageW(listView_, LVM_GETCOLUMNW, column, buffer.Param()))
    throw std::runtime_error("the list has no column " + std::to_string(column));
  wchar_t caption[kCaptionSize] = {};
  buffer.Read(sizeof(LVCOLUMNW), caption, sizeof caption);
  caption[kCaptionSize - 1] = L'\0';
  return Utf8(caption);
}

int RemoteListView::Count() const { return static_cast<int>(SendMessageW(listView_, LVM_GETITEMCOUNT, 0, 0)); }

std::string RemoteListView::ItemText(int row, int column, int bufferSize) const {
  return RemoteItem(process_).Text(listView_, row, column, bufferSize);
}

std::string RemoteListView::ItemTextUtf8(int row, int column) const {
  return RemoteItem(process_).TextUtf8(listView_, row, column);
}

std::vector<ListRow> RemoteListView::Rows() const {
  RemoteItem item(process_);
  std::vector<ListRow> rows;
  for (int row = 0, count = Count(); row < count; ++row)
    rows.push_back({item.Text(listView_, row, 0), item.Text(listView_, row, 1), item.Text(listView_, row, 2)});
  return rows;
}

std::vector<ListRow> RemoteListView::RowsUtf8() const {
  RemoteItem item(process_);
  std::vector<ListRow> rows;
  for (int row = 0, count = Count(); row < count; ++row) {
    rows.push_back(
        {item.TextUtf8(listView_, row, 0), item.TextUtf8(listView_, row, 1), item.TextUtf8(listView_, row, 2)});
  }
  return rows;
}

std::vector<std::string> RemoteListView::Column(int column) const {
  RemoteItem item(process_);
  std::vector<std::string> texts;
  for (int row = 0, count = Count(); row < count; ++row) texts.push_back(item.Text(listView_, row, column));
  return texts;
}

std::vector<std::string> RemoteListView::ColumnUtf8(int column) const {
  RemoteItem item(process_);
  std::vector<std::string> texts;
  for (int row = 0, count = Count(); row < count; ++row) texts.push_back(item.TextUtf8(listView_, row, column));
  return texts;
}

std::vector<int> RemoteListView::Selected() const {
  std::vector<int> rows;
  for (int row = -1; (row = static_cast<int>(SendMessageW(listView_, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0;)
    rows.push_back(row);
  return rows;
}

void RemoteListView::Select(const std::vector<int>& rows) {
  RemoteItem item(process_);
  item.SetState(listView_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    UINT state = i == 0 ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
    item.SetState(listView_, rows[i], state, state);
  }
}

int RemoteListView::Focused() const {
  return static_cast<int>(SendMessageW(listView_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

RECT RemoteListView::ItemRect(int row) const {
  RemoteBuffer buffer(process_, sizeof(RECT));
  RECT rect{LVIR_BOUNDS};
  buffer.Write(0, &rect, sizeof rect);
  if (!SendMessageW(listView_, LVM_GETITEMRECT, row, buffer.Param()))
    throw std::runtime_error("the list has no row " + std::to_string(row));
  buffer.Read(0, &rect, sizeof rect);
  MapWindowPoints(listView_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int RemoteListView::HeaderItemCount() const { return static_cast<int>(SendMessageW(Header(), HDM_GETITEMCOUNT, 0, 0)); }

RECT RemoteListView::HeaderItemRect(int column) const {
  HWND header = Header();
  RemoteBuffer buffer(process_, sizeof(RECT));
  if (!SendMessageW(header, HDM_GETITEMRECT, column, buffer.Param()))
    throw std::runtime_error("the header has no column " + std::to_string(column));
  RECT rect;
  buffer.Read(0, &rect, sizeof rect);
  MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

POINT RemoteListView::HeaderItemCentre(int column) const {
  RECT rect = HeaderItemRect(column);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void RemoteListView::ClickHeader(int column) const {
  BringToForeground(GetAncestor(listView_, GA_ROOT));
  ClickReaching(Header(), HeaderItemCentre(column));
}

void RemoteListView::ClickRow(int row, std::initializer_list<WORD> held) const {
  SendMessageW(listView_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  RECT rect = ItemRect(row);
  BringToForeground(GetAncestor(listView_, GA_ROOT));
  ClickReaching(listView_, {rect.left + 20, (rect.top + rect.bottom) / 2}, held);
  if (!WaitUntil([&] { return Focused() == row; }))
    throw std::runtime_error("a click on row " + std::to_string(row) + " reached the list and left the focus on row " +
                             std::to_string(Focused()));
}

std::vector<std::string> Titles(const std::vector<ListRow>& rows) {
  std::vector<std::string> titles;
  for (const ListRow& row : rows) titles.push_back(row.title);
  return titles;
}

int RowOf(const std::vector<ListRow>& rows, HWND window) {
  const std::string text = HandleTextOf(window);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (rows[index].handleText == text) return static_cast<int>(index);
  }
  return -1;
}

int ListedRowOf(const std::vector<ListRow>& rows, HWND window) {
  int row = RowOf(rows, window);
  if (row < 0) throw std::runtime_error("a window is not listed: " + WindowTextUtf8(window));
  return row;
}

}  // namespace zarvik::e2e
