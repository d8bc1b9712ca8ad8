#include <cstdlib>

// The C++ library's own answer to an exception that nothing caught writes the exception's type, in
// full, to standard error: its demangler alone is 45 KB of the program, and the window program has no
// standard error to read it on. Nothing of the program's leaves a handler uncaught (every window
// procedure, callback and the entry are guarded), so the program ends as abort() ends it.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
