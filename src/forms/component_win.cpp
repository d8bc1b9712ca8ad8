#include "forms/application_win.h"

#include <algorithm>

namespace zarvik {

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_) {
    designing_ = owner_->designing_;
    owner_->components_.push_back(this);
  }
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::DestroyComponents() {
  // A component may destroy others it holds (a menu its items), so the list is re-read each time.
  while (!components_.empty()) delete components_.back();
}

}  // namespace zarvik
