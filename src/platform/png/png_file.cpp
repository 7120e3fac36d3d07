/*
 * Encodes packed RGB rows as a PNG through libpng. The path overload opens the file and lends its
 * stream to the other, which leaves it open. A libpng error jumps back to the setjmp there, which
 * frees the structures and returns false.
 */
#include "platform/png/png_file.h"

#include <png.h>

#include <cstdio>

#include "platform/file_system.h"

namespace platform {
namespace {

// A failed write is the caller's to report in its own words (it has errno); libpng's default
// handlers would add a line of their own on standard error.
extern "C" void QuietPngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
extern "C" void QuietPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool WriteRgbPng(std::FILE* f, int width, int height, const std::vector<uint8_t>& rgb) {
  // The cast comes first so that the product is computed in size_t: 640 x 350 takes exactly 672000
  // bytes.
  if (f == nullptr || width <= 0 || height <= 0 ||
      rgb.size() != static_cast<size_t>(width) * height * 3) {
    return false;
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Neither pointer is assigned after setjmp, so both are still valid to free when an error jumps
  // back here.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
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
  return std::ferror(f) == 0;
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
    return false;
  }
  FILE* f = OpenNewFile(path);
  if (f == nullptr) return false;
  const bool written = WriteRgbPng(f, width, height, rgb);
  // fclose comes first so that it runs even after a failed write; it also reports buffered bytes
  // that fail only now.
  return std::fclose(f) == 0 && written;
}

}  // namespace platform
