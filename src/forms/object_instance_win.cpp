#include <array>
#include <cstddef>
#include <utility>

#include "forms/application_win.h"
#include "platform/errors.h"

namespace zarvik {
namespace {

// Each slot has a window procedure of its own, generated at compile time, which finds its method by the
// slot's index: 64-bit clean, and no code is written at run time.
constexpr std::size_t kSlotCount = 256;

struct Slot {
  TWndMethod method;
  bool used = false;
  bool freed = false;  // freed while its method runs: emptied when the last call returns
  int depth = 0;
};

std::array<Slot, kSlotCount> slots;

LRESULT Deliver(std::size_t index, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  Slot& slot = slots[index];
  TMessage record{message, wParam, lParam, 0};
  if (!slot.used || slot.freed) return 0;
  ++slot.depth;
  Guarded([&] { slot.method(record); });
  if (--slot.depth == 0 && slot.freed) slot = Slot{};
  return record.Result;
}

template <std::size_t Index>
LRESULT CALLBACK SlotProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  return Deliver(Index, message, wParam, lParam);
}

template <std::size_t... Index>
constexpr std::array<WNDPROC, sizeof...(Index)> MakeSlotProcs(std::index_sequence<Index...>) {
  return {&SlotProc<Index>...};
}

constexpr std::array<WNDPROC, kSlotCount> slotProcs = MakeSlotProcs(std::make_index_sequence<kSlotCount>{});

}  // namespace

WNDPROC MakeObjectInstance(TWndMethod method) {
  for (std::size_t index = 0; index < kSlotCount; ++index) {
    if (slots[index].used) continue;
    slots[index].method = std::move(method);
    slots[index].used = true;
    return slotProcs[index];
  }
  throw Exception("Out of window procedure instances");
}

void FreeObjectInstance(WNDPROC instance) {
  for (std::size_t index = 0; index < kSlotCount; ++index) {
    if (slotProcs[index] != instance || !slots[index].used) continue;
    if (slots[index].depth > 0) {
      slots[index].freed = true;
    } else {
      slots[index] = Slot{};
    }
    return;
  }
}

}  // namespace zarvik
