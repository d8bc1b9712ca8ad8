#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "items/item_line_set.h"
#include "platform/file_system.h"

// The item list: the lines of the item file loaded last, which a restricted listing consults.
namespace WinClass {

// Absent until a load finds its file; each such load replaces it.
extern std::optional<zarvik::ItemLineSet> ItemList;

// Replaces ItemList by the lines of the file when a regular file exists under the path, else does nothing;
// a device, a pipe or the console under the path is no file.
// Throws EInOutError when opening, reading or closing fails; ItemList then holds the lines read before.
// When memory runs out, ItemList stays as it was before the load, and the error is the system's own for
// that (ERROR_NOT_ENOUGH_MEMORY).
void LoadItemList(const std::string& path, zarvik::FileSystem& files);

// True when ItemList holds the line "<className>,<title>" (exact bytes). An absent list names no window.
bool ItemListContains(std::string_view className, std::string_view title);

}  // namespace WinClass
