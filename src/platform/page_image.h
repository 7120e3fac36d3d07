// The visible page as pixels: what every backend presents (with the mouse pointer drawn over it),
// the runner's shots and the result card's picture.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

constexpr int kPointerWidth = 11;
constexpr int kPointerHeight = 16;

// The visible page of display memory, 640x350, in the colours of the current palette, as
// 0xAARRGGBB.
void RenderVisiblePage(uint32_t* argb);

// The colours of a rendering: the current palette's sixteen, and the pointer's two, as pixel
// values of the target's format.
struct PictureColors {
  uint32_t palette[16] = {};
  uint32_t black = 0, white = 0;
};

// The palette's colours and the pointer's as 0xAARRGGBB.
PictureColors ArgbColors();

// The visible page with the pointer (when shown) at page pixel (pointer_x, pointer_y), every
// page pixel repeated as a kx-by-ky block, in one pass: 640*kx by 350*ky pixels, rows pitch
// bytes apart.
void RenderVisiblePageScaled(void* pixels, int pitch, int kx, int ky, const PictureColors& colors,
                             bool pointer, int pointer_x, int pointer_y);

// The arrow pointer, 0xAARRGGBB, with its tip at page pixel (x, y), clipped to the 640x350
// picture.
void DrawPointer(uint32_t* argb, int x, int y);

// The visible page in the palette's colours, 640 x 350 as the adapter holds it, 3 bytes a pixel.
std::vector<uint8_t> VisiblePageRgb();
// The same page as a 4:3 monitor shows it, 640 x 480: each row is the area-weighted mix of the
// adapter rows it covers, so that no row is doubled more than another.
constexpr int kCardWidth = 640;
constexpr int kCardHeight = 480;
std::vector<uint8_t> VisiblePageRgb43();

}  // namespace platform
