#pragma once
// TWindowFinder: a target the user drags onto any window of the desktop, as window-spy tools have. While
// the button is held the window under the pointer is outlined on the screen by a frame of the finder's
// own (the window itself is never drawn on, activated or sent anything); letting go reports it, Esc or
// a lost capture cancels.
#include <windows.h>

#include <functional>
#include <memory>

#include "forms/application_win.h"

namespace zarvik {

class TFinderFrame;

// The window under the pointer, the deepest one there, or null: the handler returns the window to
// outline (null for none).
using TFinderTrackEvent = std::function<HWND(TObject* Sender, HWND under)>;
// The window under the pointer where the user let go, or null.
using TFinderDropEvent = std::function<void(TObject* Sender, HWND under)>;

class TWindowFinder : public TWinControl {
 public:
  explicit TWindowFinder(TComponent* AOwner);
  ~TWindowFinder() override;

  bool Dragging() const { return dragging_; }

  TFinderTrackEvent OnTrack;
  TFinderDropEvent OnDrop;
  TNotifyEvent OnCancel;

  void WndProc(TMessage& Message) override;

 protected:
  CreateParams GetCreateParams() override;
  bool DialogKey(int key) override;

 private:
  void Track(POINT screenPoint);
  // Ends the drag: with the window under the point when dropped, else cancelled.
  void EndDrag(bool dropped, POINT screenPoint);
  void Paint();
  bool dragging_ = false;
  HWND outlined_ = nullptr;
  std::unique_ptr<TFinderFrame> frame_;
};

}  // namespace zarvik
