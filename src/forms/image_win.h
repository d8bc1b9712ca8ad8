#pragma once
// A control of the form layer: TImage. Implemented in controls_win.cpp.
#include <windows.h>

#include "forms/application_win.h"
#include "platform/handles_win.h"

namespace zarvik {

// Shows an icon resource of the program at the image's size (its design's, scaled to its form's DPI),
// drawn from the resource's image that fits that size best.
class TImage : public TWinControl {
 public:
  explicit TImage(TComponent* AOwner);
  bool Stretch = false;
  // The icon resource shown; loaded once the window exists, and again when the DPI changes.
  void SetIconResource(int id);

 protected:
  CreateParams GetCreateParams() override;
  void HandleCreated() override;
  void DpiChanged(int oldDpi) override;

 private:
  void ShowIcon();
  int iconId_ = 0;
  UniqueIcon icon_;
};

}  // namespace zarvik
