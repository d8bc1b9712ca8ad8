#pragma once
// TFont: a form's font, made when first asked for.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/handles_win.h"

namespace zarvik {

// The height is the character height in pixels at 96 DPI (negative, as the system takes it), which fixes
// the point size: -15 is 11.25 points. The handle is made for the DPI the font is set to, so that the
// text keeps its point size on every monitor.
class TFont {
 public:
  void SetName(std::string_view name);
  void SetHeight(int height);
  void SetCharset(BYTE charset);
  void SetPixelsPerInch(int dpi);
  const std::string& Name() const { return name_; }
  int Height() const { return height_; }
  BYTE Charset() const { return charset_; }
  HFONT Handle();

 private:
  std::string name_ = "MS Shell Dlg";
  int height_ = -11;
  BYTE charset_ = DEFAULT_CHARSET;
  int pixelsPerInch_ = 96;
  UniqueFont handle_;
};

}  // namespace zarvik
