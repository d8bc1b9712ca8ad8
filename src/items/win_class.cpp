#include "items/win_class.h"

#include "items/item_file.h"

namespace WinClass {

std::optional<std::vector<std::string>> ItemList;

void LoadItemList(const std::string& path, zarvik::FileSystem& files) {
  if (!files.IsRegularFile(path)) return;
  // The new list takes the old one's place before the file is opened, so a failure to open or read
  // leaves it (empty or partial) in place of the old one.
  std::vector<std::string>& lines = ItemList.emplace();
  std::unique_ptr<zarvik::FileReader> file = files.OpenForReading(path);
  zarvik::ItemLineReader reader;
  std::string chunk(64 * 1024, '\0');
  while (!reader.DataEnded()) {
    const std::size_t count = file->Read(chunk.data(), chunk.size());
    if (count == 0) break;
    reader.Feed(std::string_view(chunk.data(), count), lines);
  }
  reader.Finish(lines);
  file->Close();
}

bool ItemListContains(std::string_view className, std::string_view title) {
  if (!ItemList) return false;
  std::string key;
  key.reserve(className.size() + 1 + title.size());
  key.append(className).append(",").append(title);
  for (const std::string& line : *ItemList) {
    if (line == key) return true;
  }
  return false;
}

}  // namespace WinClass
