// The scroll bars of a text window: the tracks between the arrow buttons, the thumbs placed where
// the view lies, and the conversion of a dragged thumb back into view steps.
#pragma once
#include <cstdint>

namespace content {

// Fill a track: patterned when the view can move along that bar, plain otherwise.
void PaintVTrack(int16_t w);
void PaintHTrack(int16_t w);

// Erase the thumb at the place of the previous view, draw it at the current one and record it
// in the window's VThumb (top, bottom) or HThumb (left, right). Nothing while the whole text is
// in view along that bar.
void UpdateVThumb(int16_t w);
void UpdateHThumb(int16_t w);

// The number of view steps that bring the thumb from old_top (old_left) past new_top
// (new_left), in the direction of the drag; 0 when it did not move.
int16_t VThumbSteps(int16_t w, int16_t old_top, int16_t new_top);
int16_t HThumbSteps(int16_t w, int16_t old_left, int16_t new_left);

// ---- the figures behind the thumbs ----
struct ThumbPlace {
  int32_t position = 0;  // p
  int32_t range = 0;     // R
};
int16_t VTravel(int16_t w);  // L of the vertical thumb
int16_t HTravel(int16_t w);  // L of the horizontal thumb
// The view's place along the bars, for the current view (and for the previous one).
ThumbPlace VThumbPlace(int16_t w);
ThumbPlace PrevVThumbPlace(int16_t w);
ThumbPlace HThumbPlace(int16_t w, int16_t first_column);
// Trunc(p * L / R), 0 for an empty range.
int16_t ThumbOffset(int32_t position, int32_t travel, int32_t range);

}  // namespace content
