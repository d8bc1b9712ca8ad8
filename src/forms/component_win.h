#pragma once
// TObject and TComponent: ownership. A component owns the components created with it as owner and
// destroys them in the reverse order of their creation; the designing state; Loaded(), called once the
// owner's stored description has been built.
#include <functional>
#include <string>
#include <vector>

namespace zarvik {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  // A component created under an owner in the designing state is designing too.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

  bool Designing() const { return designing_; }
  void SetDesigning(bool designing) { designing_ = designing; }

  // Called on every component of a form once the form's stored description has been built.
  virtual void Loaded() {}

  // Destroys the owned components, the last created first.
  void DestroyComponents();

  std::string Name;

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool designing_ = false;
};

}  // namespace zarvik
