// winicon FILE.ico: the desktop window's fish as a Windows icon file (one 32x32 image of 32-bit
// colour with its transparency mask), for the programs' resources and the installer.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/sdl_picture.h"

namespace {

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: winicon FILE.ico\n");
    return 2;
  }
  constexpr int n = sdlhost::kIconSize;
  std::vector<uint32_t> argb(static_cast<size_t>(n) * n, 0);
  sdlhost::DrawIcon(argb.data());
  // The image: a bitmap header of twice the height (the colours, then the mask), rows bottom
  // first, pixels as B, G, R, A; the mask's set bits are the transparent pixels.
  std::string image;
  const uint32_t mask_row = (n + 31) / 32 * 4;
  Put32(image, 40);
  Put32(image, n);
  Put32(image, 2 * n);
  Put16(image, 1);
  Put16(image, 32);
  Put32(image, 0);
  Put32(image, n * n * 4 + mask_row * n);
  for (int i = 0; i < 4; ++i) Put32(image, 0);
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; ++x) Put32(image, argb[static_cast<size_t>(y) * n + x]);
  }
  for (int y = n - 1; y >= 0; --y) {
    std::string row(mask_row, '\0');
    for (int x = 0; x < n; ++x) {
      if ((argb[static_cast<size_t>(y) * n + x] >> 24) == 0) {
        char& bits = row[static_cast<size_t>(x / 8)];
        bits = static_cast<char>(bits | (0x80 >> (x % 8)));
      }
    }
    image += row;
  }
  std::string file;
  Put16(file, 0);
  Put16(file, 1);  // an icon
  Put16(file, 1);  // one image
  file += static_cast<char>(n);
  file += static_cast<char>(n);
  file += '\0';  // no palette
  file += '\0';
  Put16(file, 1);
  Put16(file, 32);
  Put32(file, static_cast<uint32_t>(image.size()));
  Put32(file, 6 + 16);
  file += image;
  std::FILE* f = std::fopen(argv[1], "wb");
  const bool ok = f != nullptr && std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (f == nullptr || std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "winicon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
