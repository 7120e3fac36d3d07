#include "platform/sdl/sdl_picture.h"

#include "platform/display.h"

namespace sdlhost {

void RenderVisiblePage(uint32_t* argb) {
  const platform::DisplayMemory& d = platform::Display;
  const int page = d.visual_page == 0 ? 0 : 1;
  uint32_t colors[16] = {};
  for (int i = 0; i < 16; ++i) colors[i] = 0xFF000000u | platform::EgaColorRgb(d.palette[i]);
  const uint8_t* p0 = d.planes[page][0];
  const uint8_t* p1 = d.planes[page][1];
  const uint8_t* p2 = d.planes[page][2];
  const uint8_t* p3 = d.planes[page][3];
  for (int offset = 0; offset < platform::kPlaneBytes; ++offset) {
    const unsigned b0 = p0[offset], b1 = p1[offset], b2 = p2[offset], b3 = p3[offset];
    uint32_t* out = argb + offset * 8;
    for (int bit = 7; bit >= 0; --bit) {
      const unsigned c = ((b0 >> bit) & 1u) | (((b1 >> bit) & 1u) << 1) |
                         (((b2 >> bit) & 1u) << 2) | (((b3 >> bit) & 1u) << 3);
      *out++ = colors[c];
    }
  }
}

namespace {
// B outline, W body, space transparent.
const char* const kArrow[kPointerHeight] = {
    "B          ",  //
    "BB         ",  //
    "BWB        ",  //
    "BWWB       ",  //
    "BWWWB      ",  //
    "BWWWWB     ",  //
    "BWWWWWB    ",  //
    "BWWWWWWB   ",  //
    "BWWWWWWWB  ",  //
    "BWWWWWWWWB ",  //
    "BWWWWWBBBBB",  //
    "BWWBWWB    ",  //
    "BWB BWWB   ",  //
    "BB  BWWB   ",  //
    "B    BWWB  ",  //
    "     BBBB  ",  //
};
}  // namespace

void DrawPointer(uint32_t* argb, int x, int y) {
  for (int row = 0; row < kPointerHeight; ++row) {
    const int py = y + row;
    if (py < 0 || py >= platform::kScreenHeight) continue;
    for (int col = 0; col < kPointerWidth; ++col) {
      const int px = x + col;
      if (px < 0 || px >= platform::kScreenWidth) continue;
      const char c = kArrow[row][col];
      if (c == ' ') continue;
      argb[py * platform::kScreenWidth + px] = c == 'B' ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
}

void DrawIcon(uint32_t* argb) {
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      uint32_t c = 0;  // transparent
      // Rounded square of sea.
      const int ex = x < 4 ? 4 - x : (x > 27 ? x - 27 : 0);
      const int ey = y < 4 ? 4 - y : (y > 27 ? y - 27 : 0);
      if (ex * ex + ey * ey <= 16) c = 0xFF0000AAu;
      // Body: an ellipse; tail: a wedge behind it; an eye.
      const int bx = x - 14, by = y - 16;
      const bool body = bx * bx * 36 + by * by * 100 <= 3600;
      const bool tail = x >= 22 && x <= 28 && (y - 16) * (y - 16) * 4 <= (x - 21) * (x - 21) * 4;
      if (body || tail) c = 0xFFFFAA00u;
      if ((x - 9) * (x - 9) + (y - 15) * (y - 15) <= 2) c = 0xFF000000u;
      argb[y * kIconSize + x] = c;
    }
  }
}

}  // namespace sdlhost
