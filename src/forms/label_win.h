#pragma once
// A control of the form layer: TLabel. Implemented in controls_win.cpp.
#include <windows.h>

#include <string>
#include <string_view>

#include "forms/application_win.h"

namespace zarvik {

enum TAlignment { taLeftJustify, taCenter };
enum TTextLayout { tlTop, tlCenter };

class TLabel : public TWinControl {
 public:
  explicit TLabel(TComponent* AOwner);
  // The label takes the size of its caption in its form's font; when false, a caption too long for the
  // label's size ends in an ellipsis.
  bool AutoSize = true;
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;  // tlCenter: a one-line caption in the middle of the label's height
  void SetCaption(std::string_view caption) override;

 protected:
  CreateParams GetCreateParams() override;
  void HandleCreated() override;
  SIZE ScaledSize() const override;
};

}  // namespace zarvik
