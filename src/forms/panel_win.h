#pragma once
// A control of the form layer: TPanel. Implemented in controls_win.cpp.
#include <windows.h>

#include "forms/application_win.h"

namespace zarvik {

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container drawn with a bevel on each of its two edges; aligned children are laid out inside them.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);
  TBevelCut BevelInner = bvNone;
  TBevelCut BevelOuter = bvRaised;

  void WndProc(TMessage& Message) override;

 protected:
  CreateParams GetCreateParams() override;
  RECT AlignRect() override;
};

}  // namespace zarvik
