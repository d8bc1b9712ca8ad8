#include "components/window_finder_win.h"

#include <windowsx.h>

#include "platform/handles_win.h"

namespace zarvik {

// The outline: a pop-up of the finder's own, topmost, that never takes the activation and that the
// pointer goes through, shaped by its region into a ring around the outlined window.
class TFinderFrame : public TWinControl {
 public:
  TFinderFrame(TComponent* AOwner, TWinControl* owner) : TWinControl(AOwner), owner_(owner) { SetVisible(false); }

  // Around the rectangle (screen coordinates), the ring the thickness wide inside it.
  void Outline(const RECT& rect, int thickness) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HRGN ring = CreateRectRgn(0, 0, width, height);
    HRGN hole = CreateRectRgn(thickness, thickness, width - thickness, height - thickness);
    CombineRgn(ring, ring, hole, RGN_DIFF);
    DeleteObject(hole);
    // The window owns the region once it has taken it.
    if (!SetWindowRgn(Handle(), ring, FALSE)) DeleteObject(ring);
    SetWindowPos(Handle(), HWND_TOPMOST, rect.left, rect.top, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  void Conceal() {
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }

  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(Handle(), &area);
        UniqueGdiObject<HBRUSH> brush(CreateSolidBrush(RGB(0xE0, 0x10, 0x10)));
        FillRect(reinterpret_cast<HDC>(Message.WParam), &area, brush.get());
        Message.Result = 1;
        return;
      }
      case WM_NCHITTEST: Message.Result = HTTRANSPARENT; return;
    }
    TWinControl::WndProc(Message);
  }

 protected:
  CreateParams GetCreateParams() override {
    return {L"TFinderFrame", true, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT};
  }
  HWND ParentHandle() override { return owner_->Handle(); }

 private:
  TWinControl* owner_;
};

TWindowFinder::TWindowFinder(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 32, 32); }

TWindowFinder::~TWindowFinder() {
  frame_.reset();
  DestroyHandle();
}

TWinControl::CreateParams TWindowFinder::GetCreateParams() {
  return {L"TWindowFinder", true, WS_CHILD | WS_CLIPSIBLINGS};
}

void TWindowFinder::WndProc(TMessage& Message) {
  auto screenPoint = [&] {
    POINT point{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    ClientToScreen(Handle(), &point);
    return point;
  };
  switch (Message.Msg) {
    case WM_PAINT: Paint(); return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a second press soon after the first starts a drag as well
      dragging_ = true;
      outlined_ = nullptr;
      // The focus here, so that Esc reaches the finder while the user drags.
      SetFocus(Handle());
      SetCapture(Handle());
      SetCursor(LoadCursorW(nullptr, IDC_CROSS));
      InvalidateRect(Handle(), nullptr, TRUE);
      return;
    case WM_MOUSEMOVE:
      if (dragging_) {
        SetCursor(LoadCursorW(nullptr, IDC_CROSS));
        Track(screenPoint());
      }
      return;
    case WM_LBUTTONUP:
      if (dragging_) EndDrag(true, screenPoint());
      return;
    case WM_CAPTURECHANGED:
      if (dragging_) EndDrag(false, {});
      return;
  }
  TWinControl::WndProc(Message);
}

bool TWindowFinder::DialogKey(int key) {
  if (key != VK_ESCAPE || !dragging_) return false;
  EndDrag(false, {});
  return true;
}

void TWindowFinder::Track(POINT screenPoint) {
  HWND under = WindowFromPoint(screenPoint);
  HWND outline = OnTrack ? OnTrack(this, under) : nullptr;
  if (outline == outlined_) return;
  outlined_ = outline;
  if (!frame_) frame_ = std::make_unique<TFinderFrame>(nullptr, this);
  RECT rect;
  if (!outline || !GetWindowRect(outline, &rect)) {
    frame_->Conceal();
    return;
  }
  frame_->Outline(rect, ScalePixels(3));
}

void TWindowFinder::EndDrag(bool dropped, POINT screenPoint) {
  dragging_ = false;
  outlined_ = nullptr;
  if (frame_) frame_->Conceal();
  // Releasing the capture sends WM_CAPTURECHANGED, which finds the drag ended already.
  if (GetCapture() == Handle()) ReleaseCapture();
  InvalidateRect(Handle(), nullptr, TRUE);
  if (!dropped) {
    if (OnCancel) OnCancel(this);
    return;
  }
  if (OnDrop) OnDrop(this, WindowFromPoint(screenPoint));
}

void TWindowFinder::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  RECT area;
  GetClientRect(Handle(), &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // A ring, and while it rests here the cross-hair in it: dragged away, the cross-hair is the pointer.
  int inset = ScalePixels(4);
  InflateRect(&area, -inset, -inset);
  UniquePen pen(CreatePen(PS_SOLID, ScalePixels(2), GetSysColor(COLOR_BTNTEXT)));
  SelectedObject selectedPen(dc, pen.get());
  SelectedObject selectedBrush(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, area.left, area.top, area.right, area.bottom);
  if (!dragging_) {
    int x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
    MoveToEx(dc, area.left - inset / 2, y, nullptr);
    LineTo(dc, area.right + inset / 2, y);
    MoveToEx(dc, x, area.top - inset / 2, nullptr);
    LineTo(dc, x, area.bottom + inset / 2);
  }
  EndPaint(Handle(), &paint);
}

}  // namespace zarvik
