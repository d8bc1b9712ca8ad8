#pragma once
// A code page held in a table, converting the way the window system does when asked for no best fit:
// a character it lacks becomes '?' and raises the used-default flag. Where lookAlikes has a character,
// the conversion puts in that look-alike instead and raises nothing, as a converter that best-fits anyway
// would; the rule must catch those by reading the bytes back.
#include <map>
#include <string>
#include <string_view>

#include "platform/window_text.h"

namespace zarvik {

class FakeCodePage : public AnsiCodePage {
 public:
  FakeCodePage(std::map<char16_t, std::string> characters, std::map<char16_t, std::string> lookAlikes = {})
      : characters_(std::move(characters)), lookAlikes_(std::move(lookAlikes)) {}

  std::optional<Converted> FromText(std::u16string_view text) const override {
    Converted converted;
    for (char16_t unit : text) {
      if (unit < 0x80) {
        converted.bytes += static_cast<char>(unit);
      } else if (auto found = characters_.find(unit); found != characters_.end()) {
        converted.bytes += found->second;
      } else if (auto alike = lookAlikes_.find(unit); alike != lookAlikes_.end()) {
        converted.bytes += alike->second;
      } else {
        converted.bytes += '?';
        converted.usedDefault = true;
      }
    }
    return converted;
  }

  // The longest byte sequence of the table that stands at each place; a byte that none begins reads as
  // the replacement character.
  std::u16string ToText(std::string_view bytes) const override {
    std::u16string text;
    for (std::size_t at = 0; at < bytes.size();) {
      if (static_cast<unsigned char>(bytes[at]) < 0x80) {
        text += static_cast<char16_t>(bytes[at++]);
        continue;
      }
      std::size_t taken = 0;
      char16_t read = u'\uFFFD';
      for (const auto& [character, form] : characters_) {
        if (form.size() > taken && bytes.substr(at, form.size()) == form) {
          taken = form.size();
          read = character;
        }
      }
      text += read;
      at += taken > 0 ? taken : 1;
    }
    return text;
  }

 private:
  std::map<char16_t, std::string> characters_;
  std::map<char16_t, std::string> lookAlikes_;
};

// Western (1252) and Japanese (932) as far as the tests' texts need them, with the look-alikes that
// Windows' best fit would choose.
inline const FakeCodePage& Western() {
  static const FakeCodePage page({{u'é', "\xE9"}, {u'ó', "\xF3"}, {u'€', "\x80"}},
                                 {{u'Ł', "L"}, {u'ź', "z"}, {u'Ａ', "A"}, {u'Ｂ', "B"}, {u'Ｃ', "C"}});
  return page;
}
inline const FakeCodePage& Japanese() {
  static const FakeCodePage page({{u'М', "\x84\x4D"},
                                  {u'и', "\x84\x79"},
                                  {u'р', "\x84\x82"},
                                  {u'Д', "\x84\x44"},
                                  {u'о', "\x84\x80"},
                                  {u'м', "\x84\x7D"},
                                  {u'Ａ', "\x82\x60"},
                                  {u'Ｂ', "\x82\x61"},
                                  {u'Ｃ', "\x82\x62"},
                                  {u'ソ', "\x83\x5C"},
                                  {u'ｿ', "\xBF"}},
                                 {{u'é', "e"}, {u'ó', "o"}});
  return page;
}

}  // namespace zarvik
