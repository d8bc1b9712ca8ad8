#pragma once
// The one boundary between the program and the window system: every window procedure, hook, callback
// and the entry run their work through it, and no exception unwinds through a frame of the system's.
namespace zarvik {

// Called inside the catch block, with the exception being handled: in the program, the application's
// error box (the form layer's Guarded).
using ExceptionHandler = void (*)() noexcept;

// Runs the call; an exception stops here and goes to the handler. True when the call ended normally.
template <class Call>
bool GuardedBy(ExceptionHandler handle, Call&& call) noexcept {
  try {
    call();
    return true;
  } catch (...) {
    handle();
    return false;
  }
}

}  // namespace zarvik
