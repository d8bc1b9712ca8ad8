// The layout on a desktop of the run's DPI (96 in the tree's own Wine prefix; 120, 144 and 192 each in a
// prefix of its own, ZARVIK_E2E_DPI naming it): every size of the design, scaled.
#include <gtest/gtest.h>

#include "driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zarvik::e2e {
namespace {

constexpr char kAboutCaption[] = "ﾊﾞｰｼﾞｮﾝ情報";

int RunDpi() {
  const char* named = std::getenv("ZARVIK_E2E_DPI");
  return named ? std::atoi(named) : 96;
}

int Scale(int designPixels, int dpi) { return MulDiv(designPixels, dpi, 96); }

// The rectangle of the window in its parent's client coordinates.
RECT RectInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Within a pixel of the design at the DPI: position and size.
void ExpectDesignBounds(HWND window, const char* what, int left, int top, int width, int height, int dpi) {
  RECT rect = RectInParent(window);
  EXPECT_NEAR(rect.left, Scale(left, dpi), 1) << what << " left";
  EXPECT_NEAR(rect.top, Scale(top, dpi), 1) << what << " top";
  EXPECT_NEAR(rect.right - rect.left, Scale(width, dpi), 1) << what << " width";
  EXPECT_NEAR(rect.bottom - rect.top, Scale(height, dpi), 1) << what << " height";
}

void ExpectInsideParentsClientArea(HWND window, const std::string& what) {
  RECT client;
  GetClientRect(GetParent(window), &client);
  RECT rect = RectInParent(window);
  EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom)
      << what << " at " << rect.left << "," << rect.top << "-" << rect.right << "," << rect.bottom
      << " in a client area of " << client.right << "x" << client.bottom;
}

// The extent of the text in a font of the design's face at the DPI: the character height in pixels at
// 96 DPI, scaled. "&" marks a mnemonic and takes no room.
SIZE TextExtent(const std::string& textUtf8, int designHeight, int dpi) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontW(-Scale(designHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           L"ＭＳ Ｐゴシック");
  HGDIOBJ old = SelectObject(dc, font);
  std::wstring text = Wide(textUtf8);
  RECT extent{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &extent, DT_SINGLELINE | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return {extent.right, extent.bottom};
}

struct ButtonDesign {
  const char* caption;
  int top;
};
constexpr ButtonDesign kButtons[] = {{"&Hide", 36}, {"&Show", 76}, {"&Refresh", 156}, {"&Close", 240}};
constexpr int kColumnWidths[] = {220, 150, 90, 150, 160};
constexpr int kOuterWidth = 910;
constexpr int kOuterHeight = 330;
constexpr int kMainFontHeight = 15;

// The main window's layout at the DPI, the outer size aside: the panel, the buttons and their captions,
// the list and its columns.
void ExpectMainLayout(const Zarvik& zarvik, int dpi) {
  HWND main = zarvik.MainWindow();
  HWND panel = GetParent(zarvik.Button("&Close"));
  RemoteListView list = zarvik.List();
  RECT client;
  GetClientRect(main, &client);
  RECT panelRect = RectInParent(panel);
  EXPECT_EQ(panelRect.left, 0);
  EXPECT_NEAR(panelRect.right, Scale(97, dpi), 1) << "the panel's width";
  EXPECT_EQ(panelRect.bottom - panelRect.top, client.bottom) << "the panel spans the client height";
  RECT listRect = RectInParent(GetParent(list.Window()));
  EXPECT_EQ(listRect.left, panelRect.right);
  EXPECT_EQ(listRect.right, client.right);
  // Above the list the filter field and its count, 23 pixels high at 96 DPI, the count 200 wide.
  RECT strip = RectInParent(GetParent(zarvik.FilterField()));
  EXPECT_NEAR(strip.bottom - strip.top, Scale(23, dpi), 1) << "the filter field's height";
  EXPECT_EQ(RectInParent(list.Window()).top, strip.bottom) << "the list starts below the field";
  RECT field = RectInParent(zarvik.FilterField());
  EXPECT_NEAR(strip.right - strip.left - (field.right - field.left), Scale(200, dpi), 1) << "the count's width";
  SIZE count = TextExtent(zarvik.CountText(), kMainFontHeight, dpi);
  EXPECT_LE(count.cx, Scale(200, dpi)) << "the count fits";
  for (const ButtonDesign& design : kButtons) {
    SCOPED_TRACE(design.caption);
    HWND button = zarvik.Button(design.caption);
    ExpectDesignBounds(button, design.caption, 8, design.top, 75, 25, dpi);
    RECT rect = RectInParent(button);
    // The Close button draws its cross, 10 pixels and a gap of 4 at 96 DPI, left of the caption.
    int glyph = std::string(design.caption) == "&Close" ? Scale(10 + 4, dpi) : 0;
    SIZE caption = TextExtent(design.caption, kMainFontHeight, dpi);
    EXPECT_LE(caption.cx + glyph, rect.right - rect.left - 4) << "the caption fits its button";
    EXPECT_LE(caption.cy, rect.bottom - rect.top - 4) << "the caption fits its button";
  }
  ASSERT_EQ(list.HeaderItemCount(), static_cast<int>(std::size(kColumnWidths)));
  for (int column = 0; column < list.HeaderItemCount(); ++column) {
    EXPECT_NEAR(SendMessageW(list.Window(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0),
                Scale(kColumnWidths[column], dpi), 1)
        << "column " << column;
  }
}

TEST(HighDpi, TheDesktopHasTheRunsDpi) {
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), RunDpi());
  ReleaseDC(nullptr, dc);
}

TEST(HighDpi, TheMainWindowIsTheDesignScaledAndHoldsItsControls) {
  const int dpi = RunDpi();
  // A few rows for the screenshot, the same as the one at 96 DPI shows.
  Fixture fixture({.windows = {{"Desk clock", "ClockFrame"},
                               {"Shopping list.txt - Notes", "NotesFrame"},
                               {"Print queue", "PrintQueueWindow"},
                               {"Weather", "WeatherPanel"}}});
  POINT corner{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
  SetCursorPos(corner.x, corner.y);
  Zarvik zarvik;
  HWND main = zarvik.MainWindow();
  RECT outer = StateOf(main).rect;
  // A design larger than the screen at the DPI takes the work area's size, and lies in it.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR(outer.right - outer.left, std::min<int>(Scale(kOuterWidth, dpi), work.right - work.left), 1)
      << "the outer width";
  EXPECT_NEAR(outer.bottom - outer.top, std::min<int>(Scale(kOuterHeight, dpi), work.bottom - work.top), 1)
      << "the outer height";
  EXPECT_TRUE(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
              outer.bottom <= work.bottom)
      << "on the screen";
  ExpectMainLayout(zarvik, dpi);
  HWND panel = GetParent(zarvik.Button("&Close"));
  HWND list = zarvik.List().Window();
  ExpectInsideParentsClientArea(panel, "the button panel");
  ExpectInsideParentsClientArea(GetParent(list), "the list's panel");
  ExpectInsideParentsClientArea(list, "the list");
  for (const ButtonDesign& design : kButtons)
    ExpectInsideParentsClientArea(zarvik.Button(design.caption), design.caption);

  Repaint(main);
  std::string folder = PathBesideTests("..\\screenshots");
  std::filesystem::create_directories(folder);
  SaveScreenshot(folder + "\\main-window-" + std::to_string(dpi) + "dpi.bmp", main);
  EXPECT_EQ(zarvik.Close(), 0u);
}

TEST(HighDpi, TheAboutBoxIsTheDesignScaledAndHoldsItsControls) {
  const int dpi = RunDpi();
  Zarvik zarvik;
  ChooseMenuItemFromMenuBar(zarvik.MainWindow(), 'H', 'A');
  HWND box = WaitForWindow(
      [&]() -> HWND {
        for (HWND window : TopLevelWindowsOf(zarvik.process().Id())) {
          if (IsWindowVisible(window) && WindowTextUtf8(window) == kAboutCaption) return window;
        }
        return nullptr;
      },
      "the About box");
  RECT client;
  GetClientRect(box, &client);
  EXPECT_NEAR(client.right, Scale(298, dpi), 1) << "the client width";
  EXPECT_NEAR(client.bottom, Scale(213, dpi), 1) << "the client height";

  HWND ok = FindChild(box, "Button", "OK");
  ASSERT_NE(ok, nullptr);
  HWND panel = GetParent(FindChild(box, "Static", kMainCaption));
  HWND product = FindChild(box, "Static", kMainCaption);
  HWND notice = FindChild(box, "Static", "Copyright (C) 2026 Zarvik developers");
  HWND icon = nullptr;
  for (HWND child : ChildWindows(box)) {
    if (ClassNameBytes(child) == "Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = child;
  }
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(notice, nullptr);
  ExpectDesignBounds(panel, "the panel", 8, 8, 281, 161, dpi);
  ExpectDesignBounds(icon, "the icon", 16, 24, 32, 32, dpi);
  ExpectDesignBounds(notice, "the notice", 8, 80, 265, 12, dpi);
  ExpectDesignBounds(ok, "OK", 111, 180, 75, 25, dpi);
  RECT productRect = RectInParent(product);
  EXPECT_NEAR(productRect.left, Scale(100, dpi), 1);
  EXPECT_NEAR(productRect.top, Scale(28, dpi), 1);

  constexpr int kAboutFontHeight = 12;
  SIZE title = TextExtent(kMainCaption, kAboutFontHeight, dpi);
  EXPECT_GE(productRect.right - productRect.left, title.cx) << "the product name sized to its text";
  SIZE noticeText = TextExtent("Copyright (C) 2026 Zarvik developers", kAboutFontHeight, dpi);
  EXPECT_LE(noticeText.cx, Scale(265, dpi)) << "the notice fits its label";
  SIZE okText = TextExtent("OK", kAboutFontHeight, dpi);
  RECT okRect = RectInParent(ok);
  EXPECT_LE(okText.cx, okRect.right - okRect.left - 4);
  EXPECT_LE(okText.cy, okRect.bottom - okRect.top - 4);
  for (HWND control : {panel, ok}) ExpectInsideParentsClientArea(control, "a control of the box");
  for (HWND control : {icon, product, notice}) ExpectInsideParentsClientArea(control, "a control of the panel");

  PressDialogButton(box, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); }));
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Moved to a monitor of another DPI, the window is told so with the rectangle to take there.
TEST(HighDpi, ToldOfAnotherDpiTheWindowTakesTheRectangleAndThatDpisLayout) {
  const int dpi = RunDpi() == 96 ? 144 : 96;
  Zarvik zarvik;
  HWND main = zarvik.MainWindow();
  // Not the design's size, so that the window is seen taking the rectangle as it comes; on the screen.
  const int width = std::min(Scale(kOuterWidth, dpi) + 7, GetSystemMetrics(SM_CXSCREEN) - 80);
  const int height = std::min(Scale(kOuterHeight, dpi) + 40, GetSystemMetrics(SM_CYSCREEN) - 60);
  const RECT suggested{40, 30, 40 + width, 30 + height};
  RemoteBuffer buffer(zarvik.process().Handle(), sizeof(RECT));
  buffer.Write(0, &suggested, sizeof(suggested));
  DWORD_PTR result = 0;
  ASSERT_NE(
      SendMessageTimeoutW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), buffer.Param(), SMTO_ABORTIFHUNG, 10000, &result),
      0);
  RECT outer = StateOf(main).rect;
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  EXPECT_EQ(outer.right, suggested.right);
  EXPECT_EQ(outer.bottom, suggested.bottom);
  ExpectMainLayout(zarvik, dpi);
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Another program sends the message with a DPI no monitor has, or with a rectangle no window should
// take: the first is ignored, the second gives way to the window's own place at the scaled size.
TEST(HighDpi, AHostileDpiMessageIsIgnoredOrKeepsTheWindowsPlace) {
  const int dpi = RunDpi() == 96 ? 144 : 96;
  Zarvik zarvik;
  HWND main = zarvik.MainWindow();
  RemoteBuffer buffer(zarvik.process().Handle(), sizeof(RECT));
  auto send = [&](int sentDpi, const RECT& suggested) {
    buffer.Write(0, &suggested, sizeof(suggested));
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(main, WM_DPICHANGED, MAKEWPARAM(sentDpi, sentDpi), buffer.Param(), SMTO_ABORTIFHUNG,
                               10000, &result) != 0;
  };
  const RECT before = StateOf(main).rect;
  for (int hostile : {9600, 65535, 0, 47, 481}) {
    SCOPED_TRACE(hostile);
    ASSERT_TRUE(send(hostile, RECT{10, 10, 20, 20}));
    const RECT now = StateOf(main).rect;
    EXPECT_TRUE(EqualRect(&now, &before)) << "the window stays as it was";
  }
  ExpectMainLayout(zarvik, RunDpi());
  struct Case {
    const char* what;
    RECT suggested;
  } cases[] = {
      {"0 x 0", {0, 0, 0, 0}}, {"on no monitor", {-32768, -32768, -31000, -32000}}, {"50 x 20", {5, 5, 55, 25}}};
  int from = RunDpi();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT was = StateOf(main).rect;
    const int to = from == dpi ? RunDpi() : dpi;
    ASSERT_TRUE(send(to, c.suggested));
    const RECT now = StateOf(main).rect;
    EXPECT_EQ(now.left, was.left);
    EXPECT_EQ(now.top, was.top);
    // Scaled, and no larger than the system lets a window be (the screen and its frame).
    EXPECT_EQ(now.right - now.left, std::min(MulDiv(was.right - was.left, to, from), GetSystemMetrics(SM_CXMAXTRACK)));
    EXPECT_EQ(now.bottom - now.top, std::min(MulDiv(was.bottom - was.top, to, from), GetSystemMetrics(SM_CYMAXTRACK)));
    ExpectMainLayout(zarvik, to);
    from = to;
  }
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
