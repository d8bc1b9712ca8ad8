#pragma once
// TMessage, MakeObjectInstance, FreeObjectInstance: a method turned into a window procedure, so that
// a component can hook a window (SetWindowLongPtrW / CallWindowProcW) and see its messages as message
// records.
#include <windows.h>

#include <functional>

namespace zarvik {

// A window message as a hook or a form's own handling sees it; Result is what the window procedure returns.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

using TWndMethod = std::function<void(TMessage& Message)>;

// A window procedure that hands every message to the method. Exceptions stop there and go to the error box.
// The procedures come from a fixed pool; when it is exhausted this throws Exception.
WNDPROC MakeObjectInstance(TWndMethod method);
// Gives the procedure back to the pool; safe while the procedure is running its method.
void FreeObjectInstance(WNDPROC instance);

}  // namespace zarvik
