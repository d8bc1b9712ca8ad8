#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace zarvik {

// The program's errors. Messages are UTF-8; the error box shows them through the wide functions.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's error number for memory that cannot be had (ERROR_NOT_ENOUGH_MEMORY).
inline constexpr int kErrorNotEnoughMemory = 8;

// A failed file operation, carrying the operating system's error number of the failed step.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int errorCode);
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// The text shown for a failed file operation with this OS error number.
std::string InOutErrorText(int errorCode);

// The error box's text for a message: a "." is appended when its last character sorts after ".".
std::string ErrorBoxText(std::string_view message);

}  // namespace zarvik
