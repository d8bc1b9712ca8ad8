#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "items/item_file.h"

namespace zarvik {

// Every line the reader finds, in order, duplicates included: what the reading rules say of a file.
struct ItemLines : ItemLineSink {
  void AppendToLine(std::string_view bytes) override { pending += bytes; }
  void EndLine() override {
    lines.push_back(std::move(pending));
    pending.clear();
  }
  void DropLine() override { pending.clear(); }

  std::vector<std::string> lines;
  std::string pending;
};

}  // namespace zarvik
