#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/handles_win.h"

namespace zarvik {

// Standard output or standard error of a program of the GUI subsystem run from a script: the handle the
// caller gave, a file or a pipe, gets the text as UTF-8 without a byte-order mark, a console gets it
// through its Unicode output. Where the caller gave none, the text goes to the console of the process
// that started this one, if it has one, and else nowhere. Written in blocks, and at the end.
class StandardStream {
 public:
  explicit StandardStream(DWORD which);  // STD_OUTPUT_HANDLE or STD_ERROR_HANDLE
  ~StandardStream();
  StandardStream(const StandardStream&) = delete;
  StandardStream& operator=(const StandardStream&) = delete;

  void Write(std::string_view utf8);
  void Flush();

 private:
  HANDLE handle_ = nullptr;
  KernelHandle opened_;  // the console's output, opened here
  bool console_ = false;
  std::string pending_;
};

// For an exception that stops at the boundary of a command line's enumeration: its message goes to
// standard error, where the window's would go to the error box.
void ReportToStandardError() noexcept;

}  // namespace zarvik
