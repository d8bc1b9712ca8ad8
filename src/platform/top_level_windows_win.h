#pragma once
#include "platform/top_level_windows.h"

namespace zarvik {

// The top-level windows through user32's "A" functions, and lstrcmpA's collation.
class Win32TopLevelWindows : public TopLevelWindows {
 public:
  void Enumerate(const std::function<void(WindowHandle window)>& visit) override;
  std::string Title(WindowHandle window) override;
  std::string ClassName(WindowHandle window) override;
  void Hide(WindowHandle window) override;
  void Show(WindowHandle window) override;
  int Collate(const std::string& first, const std::string& second) const override;
};

}  // namespace zarvik
