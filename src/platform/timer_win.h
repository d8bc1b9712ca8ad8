#pragma once
// TTimer: runs OnTimer every Interval milliseconds while Enabled, on the user-interface thread, from
// whichever message loop is running (the application's, a modal form's, a menu's).
#include <windows.h>

#include "platform/forms_win.h"

namespace zarvik {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner) : TComponent(AOwner) {}
  ~TTimer() override;

  bool Enabled() const { return id_ != 0; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int interval);

  TNotifyEvent OnTimer;

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) noexcept;
  int interval_ = 1000;
  UINT_PTR id_ = 0;  // the thread timer's id while enabled
};

}  // namespace zarvik
