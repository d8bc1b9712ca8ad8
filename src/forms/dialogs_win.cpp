/*
 * Execute fills one request from the dialog's fields, hands it to the virtual Show, and copies the
 * chosen path and filter index back only when Show reports success. Open and save dialogs share
 * this path and differ just in the comdlg32 function that Show calls.
 */
#include "forms/dialogs_win.h"

#include <commdlg.h>

#include <vector>

#include "platform/errors.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

// "a|b|c|d" -> "a\0b\0c\0d\0\0", as the dialogs take it.
std::wstring DialogFilter(const std::string& filter) {
  std::wstring wide = Utf8ToWide(filter);
  for (wchar_t& character : wide) {
    if (character == L'|') character = L'\0';
  }
  wide.push_back(L'\0');
  wide.push_back(L'\0');
  return wide;
}

}  // namespace

bool TOpenDialog::Execute() {
  std::wstring filter = DialogFilter(Filter);
  std::wstring defaultExt = Utf8ToWide(DefaultExt);
  // The dialog reads the initial name from this buffer and writes the chosen path over it. The
  // zero fill and the copy's limit of 32767 characters keep the name terminated.
  std::vector<wchar_t> path(32768, L'\0');
  std::wstring initial = Utf8ToWide(FileName);
  initial.copy(path.data(), std::min(initial.size(), path.size() - 1));

  HWND owner = Application.Handle();
  if (auto* form = dynamic_cast<TCustomForm*>(Owner()); form && form->HandleAllocated()) owner = form->Handle();

  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
  request.nFilterIndex = static_cast<DWORD>(FilterIndex);
  request.lpstrFile = path.data();
  request.nMaxFile = static_cast<DWORD>(path.size());
  request.lpstrDefExt = DefaultExt.empty() ? nullptr : defaultExt.c_str();
  request.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR |
                  ((Options & ofOverwritePrompt) ? OFN_OVERWRITEPROMPT : 0) |
                  ((Options & ofHideReadOnly) ? OFN_HIDEREADONLY : 0);
  // Cancelling and an error in the dialog both end here, with FileName and FilterIndex as they
  // were.
  if (!Show(request)) return false;
  FileName = WideToUtf8(path.data());
  FilterIndex = static_cast<int>(request.nFilterIndex);
  return true;
}

bool TOpenDialog::Show(OPENFILENAMEW& request) {
  auto* function = dialogFunction_.Get();
  if (!function) throw Exception("The file dialogs cannot be shown: comdlg32.dll could not be loaded");
  return function(&request) != FALSE;
}

}  // namespace zarvik
