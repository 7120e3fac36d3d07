// Saving a small screen area under a modal box (the exit question, the help and memory boxes).
#pragma once
#include <cstdint>

namespace services {

struct SavedScreen {
  uint8_t* block = nullptr;
  uint32_t size = 0;
  bool from_heap = false;
};

// The block comes from the heap; when the heap is exhausted a static reserve serves instead, so
// that a box can always put the screen back.
void SaveScreenArea(int x1, int y1, int x2, int y2, SavedScreen& saved);
void RestoreScreenArea(int x, int y, SavedScreen& saved);

}  // namespace services
