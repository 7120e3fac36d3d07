// Window frames and decorations: the cleared area with frame and shadow, the striped title bar
// with close box, zoom box and centred title, the scroll-bar buttons, the size box, the thumbs,
// and the loops that drag a thumb while the mouse button is held. Callers hide the pointer.
#pragma once
#include <cstdint>

namespace winmgr {

// The checkerboard of the scroll-bar tracks, top row first.
inline constexpr uint8_t TrackPattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
// The colour of the track pattern for the current DisplayVariant: 0 for 1, otherwise 15.
int TrackPatternColor();

// Clears window n and draws frame, shadow, title bar in the active look, and the buttons of its
// scroll bars with the size box. Thumbs and tracks are left to the content drawing.
void DrawWindowFrame(int16_t n);
// The title bar only; stripe colour c is StripeColor for the active look, 0 for the inactive.
void DrawTitleBar(int16_t n, int16_t c);

// The arrow glyphs in the buttons of window n, in the current colour.
void DrawUpArrow(int16_t n);
void DrawDownArrow(int16_t n);
void DrawLeftArrow(int16_t n);
void DrawRightArrow(int16_t n);
// Two overlapping squares in the bottom-right corner cell.
void DrawSizeBox(int16_t n);

void DrawThumb(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Follow the mouse's motion counts while the button is held, the thumb kept inside its bar;
// the thumb's final place goes to the window's VThumb or HThumb.
void DragVThumb(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DragHThumb(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace winmgr
