#pragma once
#include <functional>
#include <string_view>

namespace zarvik {

// What a listing knows besides the window itself.
struct ListingContext {
  std::string_view applicationTitle;
  int argumentCount = 0;  // command-line arguments after the program's name
  int restrictFlag = 0;   // 0: every admitted window; 1: only windows named in the item list
};

using ItemListQuery = std::function<bool(std::string_view className, std::string_view title)>;

// The rule of EnumWindowsProc for one window, its tests in order: the application's own title, an empty
// title, the class "IME", then, in a restricted listing, the item list (asked only when reached).
bool ListingAdmits(const ListingContext& context, std::string_view title, std::string_view className,
                   const ItemListQuery& itemListContains);

}  // namespace zarvik
