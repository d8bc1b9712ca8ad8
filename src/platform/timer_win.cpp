#include "platform/timer_win.h"

#include <unordered_map>

namespace zarvik {
namespace {

// A thread timer has no window to carry its owner: the ids lead back to the components.
std::unordered_map<UINT_PTR, TTimer*>& Timers() {
  static std::unordered_map<UINT_PTR, TTimer*> timers;
  return timers;
}

}  // namespace

TTimer::~TTimer() { SetEnabled(false); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  if (enabled) {
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(interval_), TimerProc);
    if (id_ != 0) Timers()[id_] = this;
  } else {
    KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
  }
}

void TTimer::SetInterval(int interval) {
  interval_ = interval;
  if (Enabled()) {
    SetEnabled(false);
    SetEnabled(true);
  }
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) noexcept {
  auto found = Timers().find(id);
  if (found == Timers().end()) return;
  TTimer* timer = found->second;
  Guarded([&] {
    if (timer->OnTimer) timer->OnTimer(timer);
  });
}

}  // namespace zarvik
