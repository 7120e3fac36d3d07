#include "platform/sdl/sdl_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/display.h"

namespace sdlhost {

namespace {

constexpr int kRowBytes = platform::kScreenWidth / 8;

// One row of the visible page in the given colours, 640 pixels.
void PageRow(int y, const uint32_t* colors, uint32_t* out) {
  const platform::DisplayMemory& d = platform::Display;
  const int page = d.visual_page == 0 ? 0 : 1;
  const int start = y * kRowBytes;
  const uint8_t* p0 = d.planes[page][0] + start;
  const uint8_t* p1 = d.planes[page][1] + start;
  const uint8_t* p2 = d.planes[page][2] + start;
  const uint8_t* p3 = d.planes[page][3] + start;
  for (int offset = 0; offset < kRowBytes; ++offset) {
    const unsigned b0 = p0[offset], b1 = p1[offset], b2 = p2[offset], b3 = p3[offset];
    for (int bit = 7; bit >= 0; --bit) {
      const unsigned c = ((b0 >> bit) & 1u) | (((b1 >> bit) & 1u) << 1) |
                         (((b2 >> bit) & 1u) << 2) | (((b3 >> bit) & 1u) << 3);
      *out++ = colors[c];
    }
  }
}

void PointerRow(uint32_t* row, int y, int x, int tip_y, uint32_t black, uint32_t white);

}  // namespace

PictureColors ArgbColors() {
  PictureColors c;
  for (int i = 0; i < 16; ++i) {
    c.palette[i] = 0xFF000000u | platform::EgaColorRgb(platform::Display.palette[i]);
  }
  c.black = 0xFF000000u;
  c.white = 0xFFFFFFFFu;
  return c;
}

void RenderVisiblePage(uint32_t* argb) {
  const PictureColors colors = ArgbColors();
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    PageRow(y, colors.palette, argb + y * platform::kScreenWidth);
  }
}

void RenderVisiblePageScaled(void* pixels, int pitch, int kx, int ky, const PictureColors& colors,
                             bool pointer, int pointer_x, int pointer_y) {
  uint32_t line[platform::kScreenWidth] = {};
  const size_t row_bytes = static_cast<size_t>(platform::kScreenWidth) * kx * 4;
  auto* const base = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    auto* const first = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * ky * pitch);
    uint32_t* const row = kx == 1 ? first : line;
    PageRow(y, colors.palette, row);
    if (pointer) PointerRow(row, y, pointer_x, pointer_y, colors.black, colors.white);
    if (kx > 1) {
      uint32_t* out = first;
      for (const uint32_t c : line) {
        for (int k = 0; k < kx; ++k) *out++ = c;
      }
    }
    for (int r = 1; r < ky; ++r) {
      std::memcpy(base + (static_cast<size_t>(y) * ky + r) * pitch, first, row_bytes);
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

namespace {

void PointerRow(uint32_t* row, int y, int x, int tip_y, uint32_t black, uint32_t white) {
  const int r = y - tip_y;
  if (r < 0 || r >= kPointerHeight) return;
  for (int col = 0; col < kPointerWidth; ++col) {
    const int px = x + col;
    if (px < 0 || px >= platform::kScreenWidth) continue;
    const char c = kArrow[r][col];
    if (c != ' ') row[px] = c == 'B' ? black : white;
  }
}

}  // namespace

void DrawPointer(uint32_t* argb, int x, int y) {
  for (int py = std::max(0, y); py < platform::kScreenHeight && py < y + kPointerHeight; ++py) {
    PointerRow(argb + py * platform::kScreenWidth, py, x, y, 0xFF000000u, 0xFFFFFFFFu);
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
