/*
 * Copies one window's rectangle, or the whole virtual screen, into memory as 24-bit pixels. The
 * constructor does all the copying; Pixel and SaveBmp work from the stored rows, so they show the
 * screen as it was then. The rows keep the layout of a BMP file, which lets SaveBmp write them
 * unchanged behind two headers.
 */
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "driver.h"

namespace zarvik::e2e {

namespace {

// A screen DC, a memory DC and a bitmap, released in reverse order.
struct ScreenCopy {
  // Members are initialised in the order declared, and the later ones use those above, so the
  // order must stay.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap;
  HGDIOBJ previous;
  ScreenCopy(int width, int height)
      : bitmap(CreateCompatibleBitmap(screen, width, height)), previous(SelectObject(memory, bitmap)) {}
  ~ScreenCopy() {
    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
};

}  // namespace

void Repaint(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

Screenshot::Screenshot(HWND window) {
  rect_ = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
  rect_.right = rect_.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  rect_.bottom = rect_.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (window != nullptr) GetWindowRect(window, &rect_);
  int width = rect_.right - rect_.left, height = rect_.bottom - rect_.top;
  if (width <= 0 || height <= 0) throw std::runtime_error("nothing to take a screenshot of");

  ScreenCopy copy(width, height);
  BitBlt(copy.memory, 0, 0, width, height, copy.screen, rect_.left, rect_.top, SRCCOPY);
  BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB};
  // Rows are padded to four bytes: width 5 needs 15 and takes 16.
  stride_ = (width * 3 + 3) & ~3;
  rows_.resize(static_cast<std::size_t>(stride_) * height);
  if (!GetDIBits(copy.memory, copy.bitmap, 0, height, rows_.data(), reinterpret_cast<BITMAPINFO*>(&info),
                 DIB_RGB_COLORS))
    throw std::runtime_error("cannot read the screen's pixels");
}

COLORREF Screenshot::Pixel(POINT screenPoint) const {
  if (!PtInRect(&rect_, screenPoint)) throw std::runtime_error("a point outside the screenshot");
  // The bottom row is stored first: in a rectangle from 100 to 300, y 299 is row 0 and y 100 is
  // row 199.
  int row = rect_.bottom - 1 - screenPoint.y;
  const auto* pixel = reinterpret_cast<const unsigned char*>(rows_.data()) + static_cast<std::size_t>(row) * stride_ +
                      (screenPoint.x - rect_.left) * 3;
  return RGB(pixel[2], pixel[1], pixel[0]);
}

void Screenshot::SaveBmp(const std::string& path) const {
  BITMAPINFOHEADER info{sizeof info, rect_.right - rect_.left, rect_.bottom - rect_.top, 1, 24, BI_RGB};
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(rows_.size());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot write " + path);
  bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
                 std::fwrite(rows_.data(), rows_.size(), 1, out) == 1;
  // fclose comes first so that the file is closed also after a failed write; it can itself fail
  // when it flushes the last bytes.
  if (std::fclose(out) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

void SaveScreenshot(const std::string& path, HWND window) { Screenshot(window).SaveBmp(path); }

}  // namespace zarvik::e2e
