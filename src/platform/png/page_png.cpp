/*
 * Turns the page on display into packed 8-bit RGB rows and writes such rows as a PNG file.
 * VisiblePageRgb looks each pixel up in the palette, and VisiblePageRgb43 stretches that result to
 * 4:3. Either buffer goes to WriteRgbPng with its own width and height.
 */
#include "platform/png/page_png.h"

#include <png.h>

#include <cstdio>

#include "platform/display.h"

namespace platform {

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  // png_write_row takes no length, so the buffer must match exactly. A mismatch returns before
  // "wb" can empty an existing file.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back here, so a failure in a later png call runs this same
  // cleanup.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgb.data() + static_cast<size_t>(y) * width * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the file only at fclose, so its result counts too.
  return std::fclose(f) == 0;
}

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
    // Row 1 covers 350 to 700: 130 units of adapter row 0 and 220 of row 1.
    const int from = y * kScreenHeight, to = (y + 1) * kScreenHeight;
    for (size_t x = 0; x < row_bytes; ++x) {
      int sum = 0;
      for (int r = from / kCardHeight; r * kCardHeight < to && r < kScreenHeight; ++r) {
        const int lo = r * kCardHeight > from ? r * kCardHeight : from;
        const int hi = (r + 1) * kCardHeight < to ? (r + 1) * kCardHeight : to;
        sum += (hi - lo) * src[static_cast<size_t>(r) * row_bytes + x];
      }
      // The weights total kScreenHeight; adding half of it first rounds to nearest.
      out[static_cast<size_t>(y) * row_bytes + x] =
          static_cast<uint8_t>((sum + kScreenHeight / 2) / kScreenHeight);
    }
  }
  return out;
}

}  // namespace platform
