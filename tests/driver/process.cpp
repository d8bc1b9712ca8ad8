#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "driver.h"

#include <winternl.h>

namespace zarvik::e2e {

bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout, milliseconds interval) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

HWND WaitForWindow(const std::function<HWND()>& query, std::string_view what, milliseconds timeout) {
  HWND found = nullptr;
  if (!WaitUntil([&] { return (found = query()) != nullptr; }, timeout))
    throw std::runtime_error("timed out waiting for " + std::string(what));
  return found;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring result(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), size);
  return result;
}

std::string HexBytes(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

std::wstring WideFromAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return wide;
}

std::string AnsiRoundTrip(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::wstring wide = WideFromAnsi(bytes);
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string result(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), result.data(), size, nullptr, nullptr);
  return result;
}

bool JapaneseSystem() { return GetACP() == 932; }

std::string HandleTextOf(HWND window) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window) & 0xFFFFFFFFu));
  return text;
}

// The C run-time's rules: backslashes are literal unless they precede a quote, where each pair gives one
// backslash and an odd one escapes the quote.
std::string QuoteArgument(std::string_view argument) {
  bool plain = !argument.empty();
  for (unsigned char c : argument)
    if (c <= ' ' || c == '"') plain = false;
  if (plain) return std::string(argument);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

std::string PathBesideTests(std::string_view fileName) {
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path(self, length);
  return path.substr(0, path.find_last_of("\\/") + 1) + std::string(fileName);
}

std::string ScratchFolder(std::string_view name) {
  std::filesystem::path folder =
      std::filesystem::path(PathBesideTests("")).parent_path().parent_path() / "e2e-scratch" / std::string(name);
  RemoveFolder(folder.string());
  std::filesystem::create_directories(folder);
  return folder.string();
}

namespace {

// The test's own environment with the additions replacing variables of the same name.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& additions) {
  std::wstring block;
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    std::wstring_view text(entry);
    bool replaced = false;
    for (const auto& addition : additions) {
      std::wstring name = Wide(addition.first);
      if (text.size() > name.size() && text[name.size()] == L'=' &&
          CompareStringOrdinal(text.data(), static_cast<int>(name.size()), name.data(), static_cast<int>(name.size()),
                               TRUE) == CSTR_EQUAL)
        replaced = true;
    }
    if (!replaced) block.append(text) += L'\0';
  }
  FreeEnvironmentStringsW(own);
  for (const auto& [name, value] : additions) block.append(Wide(name + "=" + value)) += L'\0';
  return block += L'\0';
}

bool TokenElevated(HANDLE token) {
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
    throw std::runtime_error("cannot read the token's elevation: error " + std::to_string(GetLastError()));
  return elevation.TokenIsElevated != 0;
}

// A primary token of that elevation for a new process, the one linked to the test's own; null when the
// test's own is of it.
HANDLE TokenOfElevation(bool elevated) {
  HANDLE own = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) throw std::runtime_error("cannot open the token");
  const bool ownIsIt = TokenElevated(own) == elevated;
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  BOOL got = ownIsIt || GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size);
  CloseHandle(own);
  if (ownIsIt) return nullptr;
  if (!got) throw std::runtime_error("the token has no linked token: error " + std::to_string(GetLastError()));
  HANDLE primary = nullptr;
  BOOL duplicated =
      DuplicateTokenEx(linked.LinkedToken, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary, &primary);
  CloseHandle(linked.LinkedToken);
  if (!duplicated) throw std::runtime_error("cannot duplicate the linked token");
  if (TokenElevated(primary) != elevated) {
    CloseHandle(primary);
    throw std::runtime_error(std::string("the linked token is not ") + (elevated ? "elevated" : "limited") + " either");
  }
  return primary;
}

}  // namespace

Process::Process(const ProcessOptions& options) {
  if (!options.locale.empty()) {
    StartUnderLocale(options);
    return;
  }
  std::string commandLine = QuoteArgument(options.exePath);
  if (options.rawArguments) {
    commandLine += " " + *options.rawArguments;
  } else {
    for (const std::string& argument : options.arguments) commandLine += " " + QuoteArgument(argument);
  }
  HANDLE limited = options.elevated ? TokenOfElevation(*options.elevated) : nullptr;
  std::wstring environment = EnvironmentBlock(options.environment);
  STARTUPINFOA startup{sizeof startup};
  if (options.showCommand) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = *options.showCommand;
  }
  const bool redirected = options.standardOutput || options.standardError;
  if (redirected) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdOutput = options.standardOutput;
    startup.hStdError = options.standardError;
  }
  PROCESS_INFORMATION info{};
  // Under Wine on a busy machine a start now and then fails with an internal error before the program
  // runs; the user would start it again.
  constexpr int kStartAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    void* block = options.environment.empty() ? nullptr : environment.data();
    const char* folder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();
    if (limited ? CreateProcessAsUserA(limited, options.exePath.c_str(), commandLine.data(), nullptr, nullptr,
                                       redirected, flags, block, folder, &startup, &info)
                : CreateProcessA(options.exePath.c_str(), commandLine.data(), nullptr, nullptr, redirected, flags,
                                 block, folder, &startup, &info))
      break;
    DWORD error = GetLastError();
    if (limited && (error != ERROR_INTERNAL_ERROR || attempt == kStartAttempts)) CloseHandle(limited);
    if (error != ERROR_INTERNAL_ERROR || attempt == kStartAttempts)
      throw std::runtime_error("cannot start " + options.exePath + ": error " + std::to_string(error));
    ReportRepeat("program start", "starting " + options.exePath + " failed with error " + std::to_string(error));
    Sleep(200);
  }
  if (limited) CloseHandle(limited);
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
}

std::wstring CommandLineOf(HANDLE process) {
  using Query = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic{};
  if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
    throw std::runtime_error("cannot query the process");
  auto read = [&](const void* address, void* into, std::size_t size) {
    SIZE_T done = 0;
    if (!ReadProcessMemory(process, address, into, size, &done) || done != size)
      throw std::runtime_error("cannot read the process's memory");
  };
  PEB peb{};
  read(basic.PebBaseAddress, &peb, sizeof peb);
  RTL_USER_PROCESS_PARAMETERS parameters{};
  read(peb.ProcessParameters, &parameters, sizeof parameters);
  std::wstring commandLine(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  read(parameters.CommandLine.Buffer, commandLine.data(), parameters.CommandLine.Length);
  return commandLine;
}

namespace {

std::optional<DWORD> ReadExitCode(const std::string& path) {
  std::ifstream file(path);
  unsigned long code = 0;
  if (!(file >> code)) return std::nullopt;
  return static_cast<DWORD>(code);
}

}  // namespace

std::string UnixPath(const std::string& path) {
  using Convert = char*(CDECL*)(const WCHAR*);
  auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) throw std::runtime_error("not under Wine: no Unix path for " + path);
  char* unixPath = convert(Wide(path).c_str());
  if (unixPath == nullptr) throw std::runtime_error("no Unix path for " + path);
  std::string result(unixPath);
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

// Wine takes a process's code pages from the Unix locale it was started in, and a Windows process starts
// its children in its own, whatever environment it gives them. A Unix program that a Windows process
// starts does get that environment, so the program goes through a shell that sets LC_ALL and runs wine,
// then writes the exit code to a file, through which the process is waited for. Its Windows process is
// known once the test finds a window of it (Adopt): nothing else tells it apart from an earlier process
// of the same exe, since Wine hands out the ids of ended processes again at once.
void Process::StartUnderLocale(const ProcessOptions& options) {
  char temporary[MAX_PATH];
  GetTempPathA(MAX_PATH, temporary);
  static int counter = 0;
  exitCodeFile_ = std::string(temporary) + "zarvik-e2e-exit-" + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(++counter);
  DeleteFileA(exitCodeFile_.c_str());
  // Wine leaves its own variables (WINEDLLOVERRIDES...) out of a Unix program's environment: env sets
  // the added ones again.
  std::string commandLine = "sh -c " +
                            QuoteArgument("LC_ALL=$1 env \"${@:3}\"; echo $? >\"$2.part\"; mv \"$2.part\" \"$2\"") +
                            " bash " + QuoteArgument(options.locale) + " " + QuoteArgument(UnixPath(exitCodeFile_));
  for (const auto& [name, value] : options.environment) commandLine += " " + QuoteArgument(name + "=" + value);
  commandLine += " wine " + QuoteArgument(options.exePath);
  for (const std::string& argument : options.arguments) commandLine += " " + QuoteArgument(argument);
  std::wstring environment = EnvironmentBlock(options.environment);
  if (!StartUnixProgram(L"Z:\\bin\\bash", WideFromAnsi(commandLine),
                        options.environment.empty() ? nullptr : environment.data(),
                        WideFromAnsi(options.workingFolder)))
    throw std::runtime_error("cannot start " + options.exePath + " under " + options.locale + ": error " +
                             std::to_string(GetLastError()));
}

bool StartUnixProgram(const std::wstring& program, std::wstring commandLine, const wchar_t* environment,
                      const std::wstring& workingFolder) {
  STARTUPINFOW startup{sizeof startup};
  PROCESS_INFORMATION nothingOwned{};
  return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        environment ? CREATE_UNICODE_ENVIRONMENT : 0, const_cast<wchar_t*>(environment),
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &nothingOwned);
}

std::unique_ptr<Process> Process::Existing(DWORD id) {
  std::unique_ptr<Process> process(new Process());
  process->Adopt(id);
  return process;
}

void Process::Adopt(DWORD id) {
  if (process_ != nullptr) return;
  process_ = OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
  if (process_ == nullptr) throw std::runtime_error("cannot open process " + std::to_string(id));
  id_ = id;
}

Process::~Process() {
  Kill();
  if (process_) CloseHandle(process_);
  if (!exitCodeFile_.empty()) DeleteFileA(exitCodeFile_.c_str());
}

bool Process::Running() const {
  if (!exitCodeFile_.empty()) return !ReadExitCode(exitCodeFile_);
  return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitForExit(milliseconds timeout) {
  if (!exitCodeFile_.empty()) {
    std::optional<DWORD> code;
    WaitUntil([&] { return (code = ReadExitCode(exitCodeFile_)).has_value(); }, timeout);
    return code;
  }
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

void Process::Kill() {
  if (!Running()) return;
  if (process_) TerminateProcess(process_, 255);
  WaitForExit(milliseconds(5000));
}

RemoteBuffer::RemoteBuffer(HANDLE process, std::size_t size)
    : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
  if (address_ == nullptr) throw std::runtime_error("cannot allocate memory in the other process");
}

RemoteBuffer::~RemoteBuffer() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }

void RemoteBuffer::Write(std::size_t offset, const void* data, std::size_t size) {
  SIZE_T written = 0;
  if (!WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, &written) || written != size)
    throw std::runtime_error("cannot write the other process's memory");
}

void RemoteBuffer::Read(std::size_t offset, void* data, std::size_t size) const {
  SIZE_T read = 0;
  if (!ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, &read) || read != size)
    throw std::runtime_error("cannot read the other process's memory");
}

}  // namespace zarvik::e2e
