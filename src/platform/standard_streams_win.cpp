#include "platform/standard_streams_win.h"

#include <algorithm>
#include <exception>

#include "platform/errors.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != FALSE;
}

}  // namespace

StandardStream::StandardStream(DWORD which) {
  handle_ = GetStdHandle(which);
  if (handle_ == INVALID_HANDLE_VALUE) handle_ = nullptr;
  if (!handle_) {
    // A program of the GUI subsystem has no console of its own. Attached once already (by the other
    // stream), the call fails and the console is there all the same.
    AttachConsole(ATTACH_PARENT_PROCESS);
    opened_ = KernelHandle(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    handle_ = opened_.Get();
  }
  console_ = handle_ && IsConsole(handle_);
}

StandardStream::~StandardStream() { Flush(); }

void StandardStream::Write(std::string_view utf8) {
  pending_.append(utf8);
  if (pending_.size() >= kBlock) Flush();
}

// A reader that has gone (a closed pipe) ends the writing: what is left is dropped.
void StandardStream::Flush() {
  if (!handle_) {
    pending_.clear();
    return;
  }
  if (console_) {
    const std::wstring text = Utf8ToWide(pending_);
    for (std::size_t at = 0; at < text.size();) {
      DWORD written = 0;
      const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 8192));
      if (!WriteConsoleW(handle_, text.data() + at, size, &written, nullptr) || written == 0) break;
      at += written;
    }
  } else {
    for (std::size_t at = 0; at < pending_.size();) {
      DWORD written = 0;
      const DWORD size = static_cast<DWORD>(std::min<std::size_t>(pending_.size() - at, kBlock));
      if (!WriteFile(handle_, pending_.data() + at, size, &written, nullptr) || written == 0) break;
      at += written;
    }
  }
  pending_.clear();
}

void ReportToStandardError() noexcept {
  try {
    StandardStream errors(STD_ERROR_HANDLE);
    try {
      throw;
    } catch (const std::exception& error) {
      errors.Write(ErrorBoxText(error.what()) + "\r\n");
    } catch (...) {
      errors.Write("Unknown error.\r\n");
    }
  } catch (...) {
  }
}

}  // namespace zarvik
