#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "items/item_file.h"

namespace zarvik {

// The distinct lines of an item file, for a membership test in constant time. Each distinct line is
// held once, in one buffer, followed by a CR (which no line holds); an open-addressing table holds their
// offsets. The buffer grows with the distinct lines read, never with the file's size: a file of a
// million empty lines thus takes one byte, and one of distinct lines about its own size and at most
// eleven bytes a line more. Duplicates and the order of the lines, which no membership test can see,
// are not kept. The lines held may take up to 4 GiB. An allocation that fails throws std::bad_alloc
// and leaves the set usable.
class ItemLineSet : public ItemLineSink {
 public:
  void AppendToLine(std::string_view bytes) override;
  void EndLine() override;
  void DropLine() override;
  // Gives back the room that the buffer's growth took and the lines did not fill.
  void ShrinkToFit();

  bool Contains(std::string_view line) const;
  std::size_t DistinctLines() const { return count_; }
  // The memory the set has taken: the room of its buffer and of its table.
  std::size_t HeldBytes() const { return buffer_.capacity() + slots_.capacity() * sizeof(std::uint32_t); }

 private:
  static constexpr char kTerminator = '\r';
  std::size_t Slot(std::string_view line) const;  // where the line is, or the free slot where it belongs
  std::string_view LineAt(std::uint32_t offset) const;
  void Grow();

  std::string buffer_;                // the distinct lines, each followed by a CR; then the line being read
  std::size_t lineStart_ = 0;         // where the line being read begins
  std::vector<std::uint32_t> slots_;  // 1 + a line's offset in buffer_; 0 for a free slot
  std::size_t count_ = 0;
};

}  // namespace zarvik
