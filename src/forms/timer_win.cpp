/*
 * Runs timers without a window: SetEnabled files each under its system-given id in
 * Application.timersById_, where TimerProc looks up the object to notify.
 */
#include "forms/timer_win.h"

namespace zarvik {

TTimer::~TTimer() { SetEnabled(false); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  if (enabled) {
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(interval_), TimerProc);
    if (id_ != 0) Application.timersById_[id_] = this;
  } else {
    KillTimer(nullptr, id_);
    Application.timersById_.erase(id_);
    id_ = 0;
  }
}

void TTimer::SetInterval(int interval) {
  interval_ = interval;
  if (Enabled()) {
    // The system timer keeps its old period, so it is replaced and the wait starts over.
    SetEnabled(false);
    SetEnabled(true);
  }
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) noexcept {
  auto found = Application.timersById_.find(id);
  // A tick still queued when its timer was killed ends here.
  if (found == Application.timersById_.end()) return;
  TTimer* timer = found->second;
  Guarded([&] {
    if (timer->OnTimer) timer->OnTimer(timer);
  });
}

}  // namespace zarvik
