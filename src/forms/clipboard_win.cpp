#include "forms/clipboard_win.h"

#include <cstring>

#include "platform/errors.h"

namespace zarvik {
namespace {

// Another program may hold the clipboard open for a moment: try a few times before giving up.
constexpr int kOpenTries = 10;
constexpr DWORD kOpenPause = 20;

class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) {
    for (int attempt = 0; attempt < kOpenTries && !opened_; ++attempt) {
      opened_ = OpenClipboard(owner);
      if (!opened_) Sleep(kOpenPause);
    }
    if (!opened_) throw Exception("The clipboard is in use by another program");
  }
  ~OpenedClipboard() { CloseClipboard(); }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;

 private:
  BOOL opened_ = FALSE;
};

}  // namespace

void SetClipboardText(HWND owner, std::u16string_view text) {
  std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) throw Exception("Not enough memory for the clipboard");
  void* place = GlobalLock(memory);
  std::memcpy(place, text.data(), text.size() * sizeof(char16_t));
  static_cast<char16_t*>(place)[text.size()] = u'\0';
  GlobalUnlock(memory);
  try {
    OpenedClipboard clipboard(owner);
    EmptyClipboard();
    // The clipboard owns the memory once it took it; until then it is ours to free.
    if (SetClipboardData(CF_UNICODETEXT, memory)) return;
  } catch (...) {
    GlobalFree(memory);
    throw;
  }
  GlobalFree(memory);
  throw Exception("The clipboard did not take the text");
}

}  // namespace zarvik
