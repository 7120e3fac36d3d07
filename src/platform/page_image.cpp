#include "platform/page_image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/display.h"

namespace platform {

namespace {

constexpr int kRowBytes = kScreenWidth / 8;

// One row of the visible page in the given colours, 640 pixels.
void PageRow(int y, const uint32_t* colors, uint32_t* out) {
  const DisplayMemory& d = Display;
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

void PointerRow(uint32_t* row, int y, int x, int tip_y, uint32_t black, uint32_t white) {
  const int r = y - tip_y;
  if (r < 0 || r >= kPointerHeight) return;
  for (int col = 0; col < kPointerWidth; ++col) {
    const int px = x + col;
    if (px < 0 || px >= kScreenWidth) continue;
    const char c = kArrow[r][col];
    if (c != ' ') row[px] = c == 'B' ? black : white;
  }
}

}  // namespace

PictureColors ArgbColors() {
  PictureColors c;
  for (int i = 0; i < 16; ++i) {
    c.palette[i] = 0xFF000000u | EgaColorRgb(Display.palette[i]);
  }
  c.black = 0xFF000000u;
  c.white = 0xFFFFFFFFu;
  return c;
}

void RenderVisiblePage(uint32_t* argb) {
  const PictureColors colors = ArgbColors();
  for (int y = 0; y < kScreenHeight; ++y) {
    PageRow(y, colors.palette, argb + y * kScreenWidth);
  }
}

void RenderVisiblePageScaled(void* pixels, int pitch, int kx, int ky, const PictureColors& colors,
                             bool pointer, int pointer_x, int pointer_y) {
  uint32_t line[kScreenWidth] = {};
  const size_t row_bytes = static_cast<size_t>(kScreenWidth) * kx * 4;
  auto* const base = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < kScreenHeight; ++y) {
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

void DrawPointer(uint32_t* argb, int x, int y) {
  for (int py = std::max(0, y); py < kScreenHeight && py < y + kPointerHeight; ++py) {
    PointerRow(argb + py * kScreenWidth, py, x, y, 0xFF000000u, 0xFFFFFFFFu);
  }
}

std::vector<uint8_t> VisiblePageRgb() {
  std::vector<uint32_t> argb(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  RenderVisiblePage(argb.data());
  std::vector<uint8_t> rgb(argb.size() * 3);
  size_t i = 0;
  for (const uint32_t c : argb) {
    rgb[i++] = static_cast<uint8_t>(c >> 16);
    rgb[i++] = static_cast<uint8_t>(c >> 8);
    rgb[i++] = static_cast<uint8_t>(c);
  }
  return rgb;
}

std::vector<uint8_t> VisiblePageRgb43() {
  static_assert(kCardWidth == kScreenWidth);
  const std::vector<uint8_t> src = VisiblePageRgb();
  std::vector<uint8_t> out(static_cast<size_t>(kCardWidth) * kCardHeight * 3);
  const size_t row_bytes = static_cast<size_t>(kScreenWidth) * 3;
  // In units of 1 / kCardHeight of an adapter row, output row y covers
  // [y * kScreenHeight, (y + 1) * kScreenHeight) and adapter row r covers
  // [r * kCardHeight, (r + 1) * kCardHeight).
  for (int y = 0; y < kCardHeight; ++y) {
    const int from = y * kScreenHeight, to = (y + 1) * kScreenHeight;
    for (size_t x = 0; x < row_bytes; ++x) {
      int sum = 0;
      for (int r = from / kCardHeight; r * kCardHeight < to && r < kScreenHeight; ++r) {
        const int lo = r * kCardHeight > from ? r * kCardHeight : from;
        const int hi = (r + 1) * kCardHeight < to ? (r + 1) * kCardHeight : to;
        sum += (hi - lo) * src[static_cast<size_t>(r) * row_bytes + x];
      }
      out[static_cast<size_t>(y) * row_bytes + x] =
          static_cast<uint8_t>((sum + kScreenHeight / 2) / kScreenHeight);
    }
  }
  return out;
}

}  // namespace platform
