#include "winlist/copied_rows.h"

namespace zarvik {
namespace {

void AppendCell(std::u16string& out, std::u16string_view text) {
  bool quoted = text.find_first_of(u"\t\r\n") != std::u16string_view::npos || text.starts_with(u'"');
  if (!quoted) {
    out += text;
    return;
  }
  out += u'"';
  for (char16_t unit : text) {
    if (unit == u'"') out += u'"';
    out += unit;
  }
  out += u'"';
}

void AppendLine(std::u16string& out, const std::vector<std::u16string>& texts) {
  for (std::size_t index = 0; index < texts.size(); ++index) {
    if (index > 0) out += u'\t';
    AppendCell(out, texts[index]);
  }
  out += u"\r\n";
}

}  // namespace

std::u16string CopiedRowsText(const std::vector<std::u16string>& captions,
                              const std::vector<std::vector<std::u16string>>& rows) {
  std::u16string out;
  AppendLine(out, captions);
  for (const auto& row : rows) AppendLine(out, row);
  return out;
}

}  // namespace zarvik
