#include "forms/window_hook_win.h"

#include <utility>

namespace zarvik {

TWindowHook::TWindowHook(HWND window, TWndMethod method)
    : window_(window),
      instance_(MakeObjectInstance(std::move(method))),
      replaced_(
          reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(instance_)))) {}

TWindowHook::~TWindowHook() {
  if (replaced_) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replaced_));
  // Freed last, since messages enter the instance until the write above.
  FreeObjectInstance(instance_);
}

void TWindowHook::PassOn(TMessage& Message) const {
  // The replaced value may be a handle, which only CallWindowProc can call.
  Message.Result = CallWindowProcW(replaced_, window_, Message.Msg, Message.WParam, Message.LParam);
}

}  // namespace zarvik
