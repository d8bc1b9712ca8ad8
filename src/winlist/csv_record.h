#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zarvik {

// The text in UTF-8. Half a surrogate pair, which a window's text may hold, becomes U+FFFD.
std::string Utf8Of(std::u16string_view text);

// One record of CSV as RFC 4180 has it, in UTF-8: the fields joined by commas, then CR LF. A field that
// holds a comma, a double quote, CR or LF stands in double quotes, each of its quotes doubled.
std::string CsvRecord(const std::vector<std::u16string_view>& fields);

}  // namespace zarvik
