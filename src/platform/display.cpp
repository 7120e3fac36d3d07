/*
 * Holds the one global display memory and the byte-level access to it that follows the adapter's
 * registers. SetMapMask and SetReadMap choose planes for later WriteByte and ReadByte calls, while
 * CopyByte ignores both and moves four planes. Writes here raise the version counter, so a changed
 * picture can be noticed.
 */
#include "platform/display.h"

#include <cstring>

namespace platform {

DisplayMemory Display;

void ResetDisplay() {
  std::memset(Display.planes, 0, sizeof Display.planes);
  Display.map_mask = 0x0F;
  Display.read_map = 0;
  Display.visual_page = 0;
  std::memset(Display.palette, 0, sizeof Display.palette);
  Display.graphics_mode = false;
  // The version goes up rather than back to 0, so a remembered older number still differs.
  MarkDisplayChanged();
}

void SetMapMask(uint8_t mask) { Display.map_mask = mask & 0x0F; }
void SetReadMap(uint8_t plane) { Display.read_map = plane & 0x03; }

void WriteByte(int page, int32_t offset, uint8_t value) {
  if (page < 0 || page >= kPages || offset < 0 || offset >= kPlaneBytes) return;
  for (int p = 0; p < kPlanes; ++p) {
    if (Display.map_mask & (1 << p)) Display.planes[page][p][offset] = value;
  }
  MarkDisplayChanged();
}

uint8_t ReadByte(int page, int32_t offset) {
  if (page < 0 || page >= kPages || offset < 0 || offset >= kPlaneBytes) return 0;
  return Display.planes[page][Display.read_map][offset];
}

void CopyByte(int src_page, int32_t src_offset, int dst_page, int32_t dst_offset) {
  if (src_page < 0 || src_page >= kPages || dst_page < 0 || dst_page >= kPages) return;
  if (dst_offset < 0 || dst_offset >= kPlaneBytes) return;
  const bool src_ok = src_offset >= 0 && src_offset < kPlaneBytes;
  for (int p = 0; p < kPlanes; ++p) {
    // The latches of an address outside the page read as 0.
    Display.planes[dst_page][p][dst_offset] = src_ok ? Display.planes[src_page][p][src_offset] : 0;
  }
  MarkDisplayChanged();
}

uint32_t EgaColorRgb(uint8_t value) {
  auto channel = [value](int strong_bit, int weak_bit) -> uint32_t {
    // Value 0x14 has bits 4 and 2 set: strong red 0xAA, weak green 0x55, no blue, giving 0xAA5500.
    return ((value >> strong_bit) & 1) * 0xAA + ((value >> weak_bit) & 1) * 0x55;
  };
  return (channel(2, 5) << 16) | (channel(1, 4) << 8) | channel(0, 3);
}

}  // namespace platform
