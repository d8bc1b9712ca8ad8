#include "platform/elevation_win.h"

#include <string>

#include "platform/command_line_win.h"
#include "platform/errors.h"
#include "platform/handles_win.h"
#include "platform/integrity_level_win.h"
#include "platform/text_win.h"

namespace zarvik {
namespace {

// A path beyond MAX_PATH characters is read in full.
std::wstring ModulePath() {
  for (DWORD capacity = MAX_PATH;; capacity *= 2) {
    std::wstring path(capacity, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), capacity);
    if (length < capacity) return path.substr(0, length);
  }
}

std::wstring CurrentFolder() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, folder.data()));
  return folder;
}

}  // namespace

// The token's elevation is what a user's elevated start gives; where it cannot be read, an integrity
// level of high or above says the same.
bool Win32Elevation::Elevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const KernelHandle owned(token);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
    return elevation.TokenIsElevated != 0;
  const std::optional<DWORD> level = IntegrityLevelOfToken(token);
  return level && *level >= SECURITY_MANDATORY_HIGH_RID;
}

// The arguments go on as the command line holds them, not joined again from their split: the new run
// reads them with the same rules and gets the same ones.
bool Win32Elevation::RelaunchElevated() {
  const std::wstring program = ModulePath();
  const std::wstring arguments(CommandLineArguments(GetCommandLineW()));
  const std::wstring folder = CurrentFolder();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = GetActiveWindow();
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = arguments.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (Execute(info)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_CANCELLED) return false;
  throw Exception("Zarvik could not be started as administrator (system error " + std::to_string(error) + ")");
}

bool Win32Elevation::Execute(SHELLEXECUTEINFOW& info) {
  auto* shellExecuteEx = shellExecuteEx_.Get();
  if (!shellExecuteEx) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  return shellExecuteEx(&info);
}

}  // namespace zarvik
