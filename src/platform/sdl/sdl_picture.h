// The presented picture: the visible page in the palette's colours with the mouse pointer drawn
// over it, and the window icon. Pixels are 0xAARRGGBB.
#pragma once
#include <cstdint>

namespace sdlhost {

constexpr int kPointerWidth = 11;
constexpr int kPointerHeight = 16;

// The visible page of display memory, 640x350, in the colours of the current palette.
void RenderVisiblePage(uint32_t* argb);

// The arrow pointer with its tip at page pixel (x, y), clipped to the 640x350 picture.
void DrawPointer(uint32_t* argb, int x, int y);

// A 32x32 fish on a transparent ground, for the window icon.
constexpr int kIconSize = 32;
void DrawIcon(uint32_t* argb);

}  // namespace sdlhost
