// Globals of the window manager that lie outside the window table: the save-under blocks of the
// outline and the thumb, the drag state and the settings of decorations and geometry.
#pragma once
#include <cstdint>

#include "winmgr/window_table.h"

namespace winmgr {

constexpr int kOutlineTop = 0, kOutlineRight = 1, kOutlineLeft = 2, kOutlineBottom = 3;

struct ManagerStateRecord {
  // The four edges of one saved rectangle outline, in the order top, right, left, bottom.
  SavedBlock OutlineStrips[4] = {};
  SavedBlock ThumbArea = {};
  // Selects the track pattern's colour: 15 for 2, 0 for 1. Start-up sets 2.
  uint8_t DisplayVariant = 2;
  // Low byte of the mouse button state as last read by a drag loop.
  uint8_t ButtonHeld = 0;
  // The window that WindowsAbove and RaiseWindow work on.
  int16_t RaiseTarget = 0;
  // Key codes of a keyboard move or resize: step left, up, right, down, finish.
  int16_t StepKeys[5] = {};
  // 1: a zoom or resize that lacks memory shows the out-of-memory box. Start-up sets 1.
  uint8_t MemoryNoticeEnabled = 1;
};

extern ManagerStateRecord Manager;

// Start-up values, for tests. Heap blocks still held are forgotten, not given back.
void ResetManagerState();

}  // namespace winmgr
