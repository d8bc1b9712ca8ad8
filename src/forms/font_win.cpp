/*
 * The setters store a value and drop the cached font, and Handle makes it again when next asked,
 * so callers fetch the handle anew after a change.
 */
#include "forms/application_win.h"

#include "forms/dpi_win.h"
#include "platform/text_win.h"

namespace zarvik {

void TFont::SetName(std::string_view name) {
  name_ = name;
  handle_.reset();
}

void TFont::SetHeight(int height) {
  height_ = height;
  handle_.reset();
}

void TFont::SetCharset(BYTE charset) {
  charset_ = charset;
  handle_.reset();
}

void TFont::SetPixelsPerInch(int dpi) {
  // The same DPI again keeps the handle that windows may already be using.
  if (dpi == pixelsPerInch_) return;
  pixelsPerInch_ = dpi;
  handle_.reset();
}

HFONT TFont::Handle() {
  if (!handle_) {
    handle_.reset(CreateFontW(ScaleToDpi(height_, pixelsPerInch_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset_,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              Utf8ToWide(name_).c_str()));
  }
  return handle_.get();
}

}  // namespace zarvik
