#include "items/win_class.h"

#include <new>

#include "platform/errors.h"

namespace WinClass {

std::optional<zarvik::ItemLineSet> ItemList;

void LoadItemList(const std::string& path, zarvik::FileSystem& files) {
  if (!files.IsRegularFile(path)) return;
  zarvik::ItemLineSet lines;
  try {
    std::unique_ptr<zarvik::FileReader> file = files.OpenForReading(path);
    if (!file) return;  // a device or a pipe after all: no file
    zarvik::ItemLineReader reader;
    std::string chunk(64 * 1024, '\0');
    while (!reader.DataEnded()) {
      const std::size_t count = file->Read(chunk.data(), chunk.size());
      if (count == 0) break;
      reader.Feed(std::string_view(chunk.data(), count), lines);
    }
    reader.Finish(lines);
    lines.ShrinkToFit();
    file->Close();
  } catch (const zarvik::EInOutError&) {
    // A failure to open or read leaves the new list, empty or partial, in place of the old one.
    ItemList = std::move(lines);
    throw;
  } catch (const std::bad_alloc&) {
    throw zarvik::EInOutError(zarvik::errorNotEnoughMemory);
  }
  ItemList = std::move(lines);
}

bool ItemListContains(std::string_view className, std::string_view title) {
  if (!ItemList) return false;
  std::string key;
  key.reserve(className.size() + 1 + title.size());
  key.append(className).append(",").append(title);
  return ItemList->Contains(key);
}

}  // namespace WinClass
