// The About box: its layout, the title it copies at creation, and how its modal showing ends.
#include "ui/about_win.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_win.h"

namespace zarvik {
namespace {

// The window's outer rectangle in the coordinates of its parent's client area, which is how the
// expected layout is written.
RECT BoundsInParent(HWND window) {
  RECT bounds;
  GetWindowRect(window, &bounds);
  // The count of 2 has the rectangle converted as two points, its top left and bottom right
  // corners.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// Returns at most 255 characters, as the buffer also holds the terminator; being zeroed, it gives
// an empty text if the call fails.
std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class AboutBoxTest : public ::testing::Test {
 protected:
  // The version title is set after the main form is made but before a test creates the About box.
  // That order matters, because the box copies the title at its creation.
  void SetUp() override {
    Application.Initialize();
    Application.SetTitle("Zarvik");
    TForm* main = nullptr;
    Application.CreateForm(main);
    Application.SetTitle("Zarvik Ver 1.04");
  }
  // Destroys the forms the test created, so the next test builds its own About box.
  void TearDown() override { Application.DestroyForms(); }
};

TEST_F(AboutBoxTest, TheLayoutIsAsStored) {
  Application.CreateForm(AboutBox);
  HWND box = AboutBox->Handle();
  EXPECT_EQ(TextOf(box), L"ﾊﾞｰｼﾞｮﾝ情報") << "the caption keeps its Japanese in a Unicode window";
  RECT client;
  GetClientRect(box, &client);
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  EXPECT_EQ(client.right, 298);
  EXPECT_EQ(client.bottom, 213);
  EXPECT_FALSE(GetWindowLongW(box, GWL_STYLE) & WS_THICKFRAME) << "a dialog frame cannot be resized";
  EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  EXPECT_EQ(AboutBox->Font.Name(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(AboutBox->Font.Height(), -12);
  EXPECT_EQ(AboutBox->Font.Charset(), SHIFTJIS_CHARSET);

  const struct {
    const char* name;
    TWinControl* control;
    TWinControl* parent;
    // Written as left, top, left + width and top + height, measured from the parent given in the
    // same row: the icon's 16,24 counts from Panel1, not from the box.
    RECT bounds;
  } controls[] = {
      {"Panel1", AboutBox->Panel1, AboutBox, {8, 8, 8 + 281, 8 + 161}},
      {"ProgramIcon", AboutBox->ProgramIcon, AboutBox->Panel1, {16, 24, 16 + 32, 24 + 32}},
      {"Copyright", AboutBox->Copyright, AboutBox->Panel1, {8, 80, 8 + 265, 80 + 12}},
      {"OKButton", AboutBox->OKButton, AboutBox, {111, 180, 111 + 75, 180 + 25}},
  };
  for (const auto& each : controls) {
    SCOPED_TRACE(each.name);
    HWND window = each.control->Handle();
    EXPECT_EQ(GetParent(window), each.parent->Handle());
    RECT bounds = BoundsInParent(window);
    EXPECT_TRUE(EqualRect(&bounds, &each.bounds))
        << bounds.left << "," << bounds.top << " " << bounds.right - bounds.left << "x" << bounds.bottom - bounds.top;
  }
  // Only the corner of this label is fixed; its width follows the title, so it is not in the table
  // above.
  RECT name = BoundsInParent(AboutBox->ProductName->Handle());
  EXPECT_EQ(name.left, 100);
  EXPECT_EQ(name.top, 28);
  EXPECT_EQ(TextOf(AboutBox->OKButton->Handle()), L"OK");
  EXPECT_TRUE(GetWindowLongW(AboutBox->OKButton->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLongW(AboutBox->Copyright->Handle(), GWL_STYLE) & SS_CENTER);
  EXPECT_FALSE(IsWindowVisible(box)) << "hidden until the About command";
}

TEST_F(AboutBoxTest, TheLabelsAreFilledOnceAtCreation) {
  Application.CreateForm(AboutBox);
  EXPECT_EQ(TextOf(AboutBox->ProductName->Handle()), L"Zarvik Ver 1.04");
  std::wstring notice = TextOf(AboutBox->Copyright->Handle());
  EXPECT_NE(notice, L"Copyright") << "the design caption is replaced by the notice";
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(notice.rfind(L"Copyright (C) ", 0), 0u) << WideToUtf8(notice);
  EXPECT_EQ(notice.find_first_of(L"\r\n"), std::wstring::npos) << "one line";
  // A title set after creation must not reach the label.
  Application.SetTitle("A later title");
  EXPECT_EQ(TextOf(AboutBox->ProductName->Handle()), L"Zarvik Ver 1.04");
}

TEST_F(AboutBoxTest, ALongTitleWidensTheProductNameAndTheNoticeStaysCentred) {
  Application.SetTitle("Zarvik Ver 1.04 with a title much longer than the label was designed for");
  Application.CreateForm(AboutBox);
  RECT name = BoundsInParent(AboutBox->ProductName->Handle());
  EXPECT_GT(name.right - name.left, 72);
  // The notice keeps the 265 it has in the stored layout, however wide the label above it grows.
  RECT notice = BoundsInParent(AboutBox->Copyright->Handle());
  EXPECT_EQ(notice.right - notice.left, 265);
}

// One box serves all three showings, so it must also work again after having been closed.
TEST_F(AboutBoxTest, EachShowingIsCentredAndEndsByOKEnterOrTheCloseBox) {
  Application.CreateForm(AboutBox);
  const struct {
    const char* name;
    void (*post)(TAboutBox&);
    int result;
  } ways[] = {
      {"OK clicked", [](TAboutBox& box) { PostMessageW(box.OKButton->Handle(), BM_CLICK, 0, 0); }, mrOk},
      {"Enter", [](TAboutBox& box) { PostMessageW(box.OKButton->Handle(), WM_KEYDOWN, VK_RETURN, 0); }, mrOk},
      {"the close box", [](TAboutBox& box) { PostMessageW(box.Handle(), WM_CLOSE, 0, 0); }, mrCancel},
  };
  for (const auto& each : ways) {
    SCOPED_TRACE(each.name);
    // Moves the box off centre first; otherwise the second and third showings would pass with the
    // place left by the one before.
    AboutBox->SetBounds(3, 5, AboutBox->Width(), AboutBox->Height());
    // Posted messages wait in the queue until ShowModal starts to fetch them. Sent ones would be
    // handled at once, before there was a modal loop to end.
    each.post(*AboutBox);  // handled inside the modal loop
    EXPECT_EQ(AboutBox->ShowModal(), each.result);
    EXPECT_EQ(AboutBox->Left(), (Screen.Width() - AboutBox->Width()) / 2);
    EXPECT_EQ(AboutBox->Top(), (Screen.Height() - AboutBox->Height()) / 2);
    // Ending the showing hides the window but does not destroy it; the next round uses its handle
    // again.
    EXPECT_FALSE(IsWindowVisible(AboutBox->Handle()));
  }
}

}  // namespace
}  // namespace zarvik
