#include <stdexcept>
#include <thread>

#include "driver.h"

namespace zarvik::e2e {
namespace {

// One end of a stream the program writes: a pipe read by a thread of its own as the program writes, so
// that neither stream can fill up and hold the program, or a file read at the end.
class Capture {
 public:
  Capture(OutputTo to, const std::string& path) : path_(path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (to == OutputTo::pipe) {
      if (!CreatePipe(&read_, &write_, &inherit, 0)) throw std::runtime_error("cannot make a pipe");
      SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    } else {
      write_ = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      if (write_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + path);
    }
  }
  ~Capture() {
    CloseWriteEnd();
    if (reader_.joinable()) reader_.join();
    if (read_) CloseHandle(read_);
  }
  HANDLE WriteEnd() const { return write_; }
  // The test's own copy of the write end goes once the program has it: the pipe ends when the program's does.
  void Started() {
    CloseWriteEnd();
    if (read_)
      reader_ = std::thread([this] {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(read_, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes_.append(buffer, read);
      });
  }
  std::string Bytes() {
    if (reader_.joinable()) reader_.join();
    return read_ ? bytes_ : ReadBytes(path_);
  }

 private:
  void CloseWriteEnd() {
    if (write_ && write_ != INVALID_HANDLE_VALUE) CloseHandle(write_);
    write_ = nullptr;
  }
  std::string path_;
  HANDLE read_ = nullptr, write_ = nullptr;
  std::string bytes_;
  std::thread reader_;
};

}  // namespace

CommandRun RunZarvikCommand(const std::vector<std::string>& arguments, OutputTo to, milliseconds timeout) {
  const std::string folder = ScratchFolder("command-line-output");
  Capture output(to, folder + "\\output"), errors(to, folder + "\\errors");
  CommandRun run{};
  const auto start = std::chrono::steady_clock::now();
  {
    Process process({.exePath = PathBesideTests("zarvik.exe"),
                     .arguments = arguments,
                     .standardOutput = output.WriteEnd(),
                     .standardError = errors.WriteEnd()});
    output.Started();
    errors.Started();
    WaitUntil(
        [&] {
          for (HWND window : TopLevelWindowsOf(process.Id())) {
            if (IsWindowVisible(window)) run.shownWindows.push_back(ClassNameBytes(window));
          }
          return !process.Running();
        },
        timeout, milliseconds(2));
    run.exitCode = process.WaitForExit(milliseconds(0));
    run.took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  }
  run.output = output.Bytes();
  run.errors = errors.Bytes();
  return run;
}

}  // namespace zarvik::e2e
