#include "winlist/listing.h"

namespace zarvik {

bool ListingAdmits(const ListingContext& context, std::string_view title, std::string_view className,
                   const ItemListQuery& itemListContains) {
  if (title == context.applicationTitle) return false;
  if (title.empty()) return false;
  if (className == "IME") return false;
  if (context.argumentCount >= 1 || context.restrictFlag == 1) return itemListContains(className, title);
  return true;
}

}  // namespace zarvik
