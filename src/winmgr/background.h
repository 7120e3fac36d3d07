// Saving and restoring the screen under windows, outlines, thumbs and icons. Window backgrounds
// are copied plane by plane straight from display memory; the small areas go through the
// graphics library's images. Callers hide the mouse pointer first.
#pragma once
#include <cstdint>

namespace winmgr {

// Backgrounds whose size reaches this figure are split into two blocks.
constexpr uint32_t kBackgroundSplitBytes = 65000;
// Free memory that must remain after a window background is taken.
constexpr uint16_t kBackgroundReserve = 5000;

// How the area of a frame and its shadow is held: w bytes per plane row, byte column column,
// the rows of each block and the size of each block (second size 0 when there is one block).
struct BackgroundLayout {
  int16_t w = 0;
  int16_t column = 0;
  int32_t total = 0;
  int16_t first_top = 0, first_bottom = 0;
  int16_t second_top = 0, second_bottom = 0;
  uint32_t first_size = 0, second_size = 0;
};
BackgroundLayout LayoutOfBackground(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// err: 0 done, 7 not enough memory (nothing taken, nothing copied).
void SaveWindowBackground(int16_t n, uint8_t& err);
// Writes the saved copy back with the current frame and gives its blocks back. Nothing happens
// when no copy is held (the save lacked memory, or it was already restored).
void RestoreWindowBackground(int16_t n);

void SaveOutline(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void RestoreOutline(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

void SaveThumbArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Puts the saved image back with its top-left corner at (x1, y1); x2 and y2 are not used.
void RestoreThumbArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The icon rectangle extended by 3 pixels to the right and downwards.
void SaveIconBackground(int16_t n);
void RestoreIconBackground(int16_t n);

}  // namespace winmgr
