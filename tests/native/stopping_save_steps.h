#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/save_steps.h"

namespace zarvik {

// Passes every step of a save on to another layer and stops the save at the chosen one (counted from
// 0, the steps of the files it opens included): that step is not taken, a write is taken half (see
// WriteHalf), and the stop runs instead, which throws (a failure, or a crash natively) or ends the
// process. It is told whether the step can fail at all: some only do what they can.
class StoppingSaveSteps : public SaveSteps {
 public:
  StoppingSaveSteps(SaveSteps& inner, int stopAt, std::function<void(bool canFail)> stop)
      : inner_(inner), stopAt_(stopAt), stop_(std::move(stop)) {}

  int StepsTaken() const { return taken_; }

  SaveTarget Locate(const std::wstring& path) override { return Step(), inner_.Locate(path); }
  void RefuseUnwritable(const SaveTarget& target) override { Step(), inner_.RefuseUnwritable(target); }
  std::vector<std::wstring> TemporaryCandidates(const std::wstring& folder) override {
    return Step(false), inner_.TemporaryCandidates(folder);
  }
  void RemoveLeftover(const std::wstring& path) override { Step(false), inner_.RemoveLeftover(path); }
  std::unique_ptr<SaveFileHandle> CreateNew(const std::wstring& path, std::uint32_t attributes) override {
    Step();
    return std::make_unique<Handle>(*this, inner_.CreateNew(path, attributes));
  }
  std::unique_ptr<SaveFileHandle> OpenExisting(const std::wstring& path) override {
    Step();
    return std::make_unique<Handle>(*this, inner_.OpenExisting(path));
  }
  void Replace(const std::wstring& fresh, const std::wstring& target) override {
    Step(), inner_.Replace(fresh, target);
  }
  bool PlaceNew(const std::wstring& fresh, const std::wstring& name) override {
    return Step(), inner_.PlaceNew(fresh, name);
  }
  std::wstring CreateThroughLink(const std::wstring& link) override { return Step(), inner_.CreateThroughLink(link); }
  void Remove(const std::wstring& path) override { Step(false), inner_.Remove(path); }
  std::uint32_t NameSeed() override { return Step(false), inner_.NameSeed(); }

 private:
  class Handle : public SaveFileHandle {
   public:
    Handle(StoppingSaveSteps& owner, std::unique_ptr<SaveFileHandle> inner) : owner_(owner), inner_(std::move(inner)) {}
    std::string ReadAll() override { return owner_.Step(), inner_->ReadAll(); }
    void WriteAll(std::string_view bytes) override {
      if (owner_.taken_ == owner_.stopAt_) WriteHalf(bytes);
      owner_.Step();
      inner_->WriteAll(bytes);
    }
    void WriteMark(std::uint64_t offset) override { owner_.Step(), inner_->WriteMark(offset); }
    void Close() override { owner_.Step(), inner_->Close(); }

   private:
    // The first half of the bytes over what the file holds, which keeps its length and what lies
    // beyond them, as a write stopped midway leaves it.
    void WriteHalf(std::string_view bytes) {
      std::string now = inner_->ReadAll();
      const std::string_view half = bytes.substr(0, bytes.size() / 2);
      if (now.size() < half.size()) now.resize(half.size());
      inner_->WriteAll(now.replace(0, half.size(), half));
    }

    StoppingSaveSteps& owner_;
    std::unique_ptr<SaveFileHandle> inner_;
  };

  void Step(bool canFail = true) {
    if (taken_++ == stopAt_) stop_(canFail);
  }

  SaveSteps& inner_;
  int stopAt_;
  std::function<void(bool canFail)> stop_;
  int taken_ = 0;
};

}  // namespace zarvik
