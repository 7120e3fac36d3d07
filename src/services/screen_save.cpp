/*
 * Copies a screen rectangle into memory and puts it back when a box closes. The block comes from
 * the heap or, if that is refused, from one static buffer that a single save can hold at a time. A
 * restore releases the block and empties the record.
 */
#include "services/screen_save.h"

#include "platform/graph.h"
#include "platform/machine.h"

namespace services {

namespace {
// Large enough for the biggest box: the help box (100, 80)-(540, 260).
constexpr uint32_t kReserveBytes = 6 + 4 * 56 * 181;
uint8_t Reserve[kReserveBytes] = {};
bool ReserveInUse = false;
}  // namespace

void SaveScreenArea(int x1, int y1, int x2, int y2, SavedScreen& saved) {
  saved = SavedScreen{};
  saved.size = graph::ImageSize(x1, y1, x2, y2);
  if (saved.size == 0) return;
  saved.block = static_cast<uint8_t*>(platform::HeapTake(saved.size));
  saved.from_heap = saved.block != nullptr;
  // With the reserve already taken, or too small, block stays null and nothing is copied.
  if (saved.block == nullptr && !ReserveInUse && saved.size <= kReserveBytes) {
    saved.block = Reserve;
    ReserveInUse = true;
  }
  if (saved.block != nullptr) graph::GetImage(x1, y1, x2, y2, saved.block);
}

void RestoreScreenArea(int x, int y, SavedScreen& saved) {
  if (saved.block == nullptr) return;
  graph::PutImage(x, y, saved.block);
  if (saved.from_heap) {
    platform::HeapGive(saved.block, saved.size);
  } else {
    ReserveInUse = false;
  }
  saved = SavedScreen{};
}

}  // namespace services
