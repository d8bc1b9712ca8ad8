#pragma once
#include <windows.h>

namespace zarvik {

// A function of a system library that is loaded on its first use rather than at start-up, for libraries
// that only a few commands need and that would otherwise be loaded, with all they depend on, before the
// first window is shown. Declared with the function's own type: LazyFunction<decltype(PlaySoundA)>.
// The library comes from the system folder only: neither winmm.dll nor comdlg32.dll is a known DLL, and
// by its bare name a file of that name beside the program, in a downloads folder say, would be taken.
template <typename Function>
class LazyFunction {
 public:
  LazyFunction(const wchar_t* library, const char* name) : library_(library), name_(name) {}

  // nullptr when the library cannot be loaded or lacks the function; the library stays loaded.
  Function* Get() {
    if (!resolved_) {
      resolved_ = true;
      if (HMODULE module = LoadLibraryExW(library_, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        function_ = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name_)));
    }
    return function_;
  }

 private:
  const wchar_t* library_;
  const char* name_;
  bool resolved_ = false;
  Function* function_ = nullptr;
};

}  // namespace zarvik
