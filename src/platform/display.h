// Display memory of the EGA 640x350 16-colour mode: two pages of four bit planes.
#pragma once
#include <cstdint>

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kBytesPerRow = 80;
constexpr int kPlaneBytes = 28000;  // 80 byte columns x 350 rows
constexpr int kPlanes = 4;
constexpr int kPages = 2;

struct DisplayMemory {
  uint8_t planes[kPages][kPlanes][kPlaneBytes] = {};
  uint8_t map_mask = 0x0F;  // sequencer map mask: planes a direct write changes
  uint8_t read_map = 0;     // graphics controller read map select: plane a direct read returns
  int visual_page = 0;
  uint8_t palette[16] = {};  // EGA palette register values (6-bit rgbRGB)
  bool graphics_mode = false;
  uint64_t version = 0;  // bumped on every change that can alter the presented picture
};

extern DisplayMemory Display;

// Back to the power-on state (all planes zero, normal registers). For start-up and tests.
void ResetDisplay();

void SetMapMask(uint8_t mask);
void SetReadMap(uint8_t plane);

// A direct write: every plane enabled by the map mask takes the byte. Offsets outside the page
// are dropped.
void WriteByte(int page, int32_t offset, uint8_t value);
// A direct read of the plane chosen by the read map select; 0 outside the page.
uint8_t ReadByte(int page, int32_t offset);
// A latched copy: all four planes of one byte move at once.
void CopyByte(int src_page, int32_t src_offset, int dst_page, int32_t dst_offset);

// Pixel access for the graphics library and the backends (no register involved).
inline int PixelColor(int page, int x, int y) {
  const int offset = y * kBytesPerRow + (x >> 3);
  const int bit = 7 - (x & 7);
  int c = 0;
  for (int p = 0; p < kPlanes; ++p) c |= ((Display.planes[page][p][offset] >> bit) & 1) << p;
  return c;
}

// 24-bit RGB of an EGA 6-bit palette value (bits r g b R G B from 5 to 0).
uint32_t EgaColorRgb(uint8_t value);

inline void MarkDisplayChanged() { ++Display.version; }

}  // namespace platform
