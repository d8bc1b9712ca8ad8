#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// The item list: the lines of the item file loaded last, which a restricted listing consults.
namespace WinClass {

// Absent until a load finds its file; each such load replaces it.
extern std::optional<std::vector<std::string>> ItemList;

// Replaces ItemList by the lines of the file when a regular file exists under the path, else does nothing.
// Throws EInOutError when opening, reading or closing fails; ItemList then holds the lines read before.
void LoadItemList(const std::string& path, zarvik::FileSystem& files);

// True when ItemList holds the line "<className>,<title>" (exact bytes). An absent list names no window.
bool ItemListContains(std::string_view className, std::string_view title);

}  // namespace WinClass
