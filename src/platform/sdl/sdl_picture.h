// The presented picture: the visible page in the palette's colours with the mouse pointer drawn
// over it, and the window icon. Pixels are 0xAARRGGBB.
#pragma once
#include <cstdint>

namespace sdlhost {

constexpr int kPointerWidth = 11;
constexpr int kPointerHeight = 16;

// The visible page of display memory, 640x350, in the colours of the current palette.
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

// The arrow pointer with its tip at page pixel (x, y), clipped to the 640x350 picture.
void DrawPointer(uint32_t* argb, int x, int y);

// A 32x32 fish on a transparent ground, for the window icon.
constexpr int kIconSize = 32;
void DrawIcon(uint32_t* argb);

}  // namespace sdlhost
