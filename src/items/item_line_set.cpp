#include "items/item_line_set.h"

#include <cstring>
#include <limits>
#include <new>

namespace zarvik {
namespace {

// FNV-1a: short lines, few cycles a byte, and every byte counts.
std::uint64_t HashOf(std::string_view line) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : line) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// The offsets are 32 bits: a buffer of 4 GiB or more cannot be held.
constexpr std::size_t kMaxBufferSize = std::numeric_limits<std::uint32_t>::max() - 1;

}  // namespace

void ItemLineSet::AppendToLine(std::string_view bytes) {
  if (bytes.size() >= kMaxBufferSize - buffer_.size()) throw std::bad_alloc();
  buffer_.append(bytes);
}

void ItemLineSet::EndLine() {
  const std::string_view line = std::string_view(buffer_).substr(lineStart_);
  std::size_t slot = Slot(line);
  if (slots_.empty() || slots_[slot] == 0) {
    if ((count_ + 1) * 4 > slots_.size() * 3) {
      Grow();
      slot = Slot(line);
    }
    buffer_.push_back(kTerminator);
    slots_[slot] = static_cast<std::uint32_t>(lineStart_ + 1);
    ++count_;
    lineStart_ = buffer_.size();
  } else {
    buffer_.resize(lineStart_);  // a line held already
  }
}

void ItemLineSet::DropLine() { buffer_.resize(lineStart_); }

void ItemLineSet::ShrinkToFit() { buffer_.shrink_to_fit(); }

bool ItemLineSet::Contains(std::string_view line) const {
  // A stored line never holds a CR; a key that does could match one line's end and the next one.
  if (slots_.empty() || line.find(kTerminator) != std::string_view::npos) return false;
  return slots_[Slot(line)] != 0;
}

std::string_view ItemLineSet::LineAt(std::uint32_t offset) const {
  const char* start = buffer_.data() + offset;
  return {start, static_cast<std::size_t>(
                     static_cast<const char*>(std::memchr(start, kTerminator, buffer_.size() - offset)) - start)};
}

std::size_t ItemLineSet::Slot(std::string_view line) const {
  if (slots_.empty()) return 0;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(HashOf(line)) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0 || LineAt(entry - 1) == line) return slot;
  }
}

// Doubles the table (a power of two, at most three quarters full) and places every line again.
void ItemLineSet::Grow() {
  std::vector<std::uint32_t> old(slots_.empty() ? 16 : slots_.size() * 2, 0);
  old.swap(slots_);
  for (std::uint32_t entry : old) {
    if (entry != 0) slots_[Slot(LineAt(entry - 1))] = entry;
  }
}

}  // namespace zarvik
