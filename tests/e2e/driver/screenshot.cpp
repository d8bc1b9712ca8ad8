/*
 * Copies a window's rectangle, or the whole virtual screen when the window is null, into an
 * uncompressed 24-bit BMP file. The pixels go from the screen to a bitmap, then to memory, then to
 * the file behind two headers. The source is the screen itself, so whatever covers the window is
 * in the picture.
 */
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "driver.h"

namespace zarvik::e2e {

namespace {

// A screen DC, a memory DC and a bitmap, released in reverse order.
struct ScreenCopy {
  // Members are initialised in this order, and each later one uses those before it.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap;
  HGDIOBJ previous;
  ScreenCopy(int width, int height)
      : bitmap(CreateCompatibleBitmap(screen, width, height)), previous(SelectObject(memory, bitmap)) {}
  ~ScreenCopy() {
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
};

}  // namespace

void SaveScreenshot(const std::string& path, HWND window) {
  // The origin can be negative, with a monitor left of or above the primary one.
  RECT rect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
  rect.right = rect.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  rect.bottom = rect.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (window != nullptr) GetWindowRect(window, &rect);
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) throw std::runtime_error("nothing to take a screenshot of");

  ScreenCopy copy(width, height);
  BitBlt(copy.memory, 0, 0, width, height, copy.screen, rect.left, rect.top, SRCCOPY);
  BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB};
  // BMP rows are padded to multiples of four bytes: a width of 5 gives (15 + 3) & ~3 = 16.
  int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  if (!GetDIBits(copy.memory, copy.bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS))
    throw std::runtime_error("cannot read the screen's pixels");

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot write " + path);
  bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
                 std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
  // fclose comes first so that it runs even after a failed write.
  if (std::fclose(out) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

}  // namespace zarvik::e2e
