// What zarvik.exe /list is measured against: a program of the GUI subsystem, as zarvik.exe is, that starts,
// enumerates the top-level windows, reads each one's title and class name through the Unicode functions
// and writes them to standard output as UTF-8 lines, then ends.
//   bare_list [--states]
// With --states it also reads each window's process and state through the program's own window-system
// layer, as /list does, and writes their texts: what /list cannot avoid beyond the bare enumeration.
#include <windows.h>

#include <string>

#include "platform/text_win.h"
#include "platform/top_level_windows_win.h"
#include "winlist/listing.h"
#include "winlist/window_state.h"

namespace {

struct Listing {
  zarvik::Win32TopLevelWindows* windows;  // null for the bare enumeration
  std::wstring text;
};

void Append(std::wstring& text, const wchar_t* part, int length) {
  text.append(part, static_cast<std::size_t>(length));
}

BOOL CALLBACK ReadWindow(HWND window, LPARAM data) {
  auto& listing = *reinterpret_cast<Listing*>(data);
  wchar_t title[257], className[257];
  int titleLength = GetWindowTextW(window, title, 257);
  int classLength = GetClassNameW(window, className, 257);
  Append(listing.text, title, titleLength);
  listing.text += L',';
  Append(listing.text, className, classLength);
  if (listing.windows) {
    const zarvik::WindowHandle handle = zarvik::HandleOf(window);
    // Who the window is, as the listing reads it, then its Process by the process id, and its State after a
    // look that it is still that window.
    const zarvik::WindowIdentity identity = listing.windows->IdentityOf(handle).value_or(zarvik::WindowIdentity{});
    const std::u16string process = zarvik::ProcessText(listing.windows->ProcessOf(identity.process));
    const std::u16string state = zarvik::StateText(zarvik::ListedWindowFacts(*listing.windows, handle, identity));
    listing.text += L',';
    listing.text.append(zarvik::AsWide(process));
    listing.text += L',';
    listing.text.append(zarvik::AsWide(state));
  }
  listing.text += L"\r\n";
  return TRUE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const bool states = std::wstring(GetCommandLineW()).find(L"--states") != std::wstring::npos;
  zarvik::Win32TopLevelWindows windows([]() noexcept { ExitProcess(3); });
  Listing listing{states ? &windows : nullptr, {}};
  EnumWindows(ReadWindow, reinterpret_cast<LPARAM>(&listing));
  const int size = WideCharToMultiByte(CP_UTF8, 0, listing.text.data(), static_cast<int>(listing.text.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, listing.text.data(), static_cast<int>(listing.text.size()), bytes.data(), size,
                      nullptr, nullptr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return 0;
}
