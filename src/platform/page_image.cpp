#include "platform/page_image.h"

#include <cstddef>

#include "platform/display.h"

namespace platform {

std::vector<uint8_t> VisiblePageRgb() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
  const int page = Display.visual_page;
  size_t i = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint32_t c = EgaColorRgb(Display.palette[PixelColor(page, x, y)]);
      rgb[i++] = static_cast<uint8_t>(c >> 16);
      rgb[i++] = static_cast<uint8_t>(c >> 8);
      rgb[i++] = static_cast<uint8_t>(c);
    }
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
