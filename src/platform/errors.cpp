#include "platform/errors.h"

namespace zarvik {

EInOutError::EInOutError(int errorCode) : Exception(InOutErrorText(errorCode)), errorCode_(errorCode) {}

std::string InOutErrorText(int errorCode) {
  switch (errorCode) {
    case 2: return "ﾌｧｲﾙが見つかりません";
    case 3: return "不正なﾌｧｲﾙ名です";
    case 4: return "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます";
    case 5: return "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
    default: return "I/O ｴﾗｰ (" + std::to_string(errorCode) + ")";
  }
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so a message ending in any non-ASCII
  // character sorts after "." by its last byte alone.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace zarvik
