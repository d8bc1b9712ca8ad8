#include "winlist/listing.h"

#include <utility>

namespace zarvik {

bool ListingAdmits(const ListingContext& context, const WindowText& title, const WindowText& className,
                   const ItemListQuery& itemListContains) {
  if (title.text == context.applicationTitle) return false;
  if (title.text.empty()) return false;
  if (className.text == u"IME") return false;
  if (context.argumentCount >= 1 || context.restrictFlag == 1) {
    return title.ansi && className.ansi && itemListContains(*className.ansi, *title.ansi);
  }
  return true;
}

void ListTopLevelWindows(TopLevelWindows& windows, const ListingContext& context,
                         const ItemListQuery& itemListContains, const std::function<void(WindowRecord)>& add) {
  windows.Enumerate([&](WindowHandle window) {
    WindowRecord record{windows.Title(window), windows.ClassName(window), HandleText(window)};
    if (ListingAdmits(context, record.title, record.className, itemListContains)) add(std::move(record));
  });
}

void ShowRecordedWindows(TopLevelWindows& windows, const std::vector<WindowRecord>& records, bool hide) {
  for (const WindowRecord& record : records) {
    auto handle = ParseHandleText(record.handleText);
    if (!handle) continue;
    if (hide) {
      windows.Hide(*handle);
    } else {
      windows.Show(*handle);
    }
  }
}

}  // namespace zarvik
