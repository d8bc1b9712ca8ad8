#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include "driver.h"
#include "input_probe.h"

namespace zarvik::e2e {

namespace {

// The probes by the thread they watch; each is in the map while it lives.
std::map<DWORD, const InputProbe*>& Probes() {
  static std::map<DWORD, const InputProbe*> probes;
  return probes;
}

const probe::Log& LogOf(const void* view) { return *static_cast<const probe::Log*>(view); }

}  // namespace

InputProbe::InputProbe(HWND window) : thread_(GetWindowThreadProcessId(window, nullptr)) {
  wchar_t name[64];
  probe::LogName(thread_, name);
  mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(probe::Log), name);
  if (mapping_ == nullptr) throw std::runtime_error("cannot make the input probe's memory");
  view_ = MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, sizeof(probe::Log));
  module_ = LoadLibraryW(Wide(PathBesideTests("input_probe.dll")).c_str());
  auto hook = [&](int kind, const char* name) -> HHOOK {
    auto procedure =
        module_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
    return procedure ? SetWindowsHookExW(kind, procedure, module_, thread_) : nullptr;
  };
  hook_ = hook(WH_GETMESSAGE, "ProbeMessages");
  sentHook_ = hook(WH_CALLWNDPROC, "ProbeSentMessages");
  if (view_ == nullptr || hook_ == nullptr || sentHook_ == nullptr) {
    Release();
    throw std::runtime_error("cannot set the input probe on the thread of \"" + WindowTextUtf8(window) + "\"");
  }
  // The hook is called from the thread's next message on; one sent now makes sure it is in place.
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
  Probes()[thread_] = this;
}

InputProbe::~InputProbe() {
  Probes().erase(thread_);
  Release();
}

void InputProbe::Release() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (sentHook_) UnhookWindowsHookEx(sentHook_);
  if (module_) FreeLibrary(module_);
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
}

std::size_t InputProbe::Mark() const { return static_cast<std::size_t>(LogOf(view_).count); }

std::vector<TakenMessage> InputProbe::TakenSince(std::size_t mark) const {
  const probe::Log& log = LogOf(view_);
  std::vector<TakenMessage> taken;
  for (std::size_t i = mark, count = static_cast<std::size_t>(log.count); i < count; ++i) {
    const probe::Record& record = log.records[i];
    taken.push_back({record.message, reinterpret_cast<HWND>(static_cast<UINT_PTR>(record.window)),
                     static_cast<WPARAM>(record.wParam), static_cast<LPARAM>(record.lParam),
                     record.inMenuMode != FALSE});
  }
  if (static_cast<LONG>(mark) < probe::kCapacity && log.count >= probe::kCapacity)
    throw std::runtime_error("the input probe's notes are full");
  return taken;
}

const InputProbe& InputProbe::Of(HWND window) {
  auto found = Probes().find(GetWindowThreadProcessId(window, nullptr));
  if (found == Probes().end())
    throw std::runtime_error("no input probe watches the thread of \"" + WindowTextUtf8(window) +
                             "\": input to it is sent only where the driver can see it arrive");
  return *found->second;
}

FaultHook::FaultHook(HWND window) {
  const char* fault = std::getenv("ZARVIK_E2E_FAULT");
  if (fault == nullptr || *fault == '\0') return;
  module_ = LoadLibraryW(Wide(PathBesideTests("fault_hook.dll")).c_str());
  auto procedure =
      module_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, "IgnoreInput"))) : nullptr;
  hook_ = procedure ? SetWindowsHookExW(WH_GETMESSAGE, procedure, module_, GetWindowThreadProcessId(window, nullptr))
                    : nullptr;
  if (hook_ == nullptr) throw std::runtime_error(std::string("cannot put the fault ") + fault + " into the program");
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

FaultHook::~FaultHook() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (module_) FreeLibrary(module_);
  const char* log = std::getenv("ZARVIK_E2E_FAULT_LOG");
  if (hook_ == nullptr || log == nullptr) return;
  std::ifstream file(log);
  for (std::string line; std::getline(file, line);) std::printf("%s%s\n", kFaultMark, line.c_str());
  file.close();
  std::fflush(stdout);
  DeleteFileA(log);
}

void ReportRepeat(std::string_view kind, std::string_view what) {
  std::fprintf(stderr, "%s%.*s: %.*s\n", kRepeatMark, static_cast<int>(kind.size()), kind.data(),
               static_cast<int>(what.size()), what.data());
}

}  // namespace zarvik::e2e
