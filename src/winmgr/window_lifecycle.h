// The window table's life: clearing it, registering windows, their frames and hot rectangles,
// and opening and closing a window with the animation between its icon and its frame.
#pragma once
#include <cstdint>
#include <string_view>

#include "winmgr/window_table.h"

namespace winmgr {

// ErrorCode 4 and the fatal stop for a window number outside 1..9.
[[noreturn]] void BadWindowNumber();

// Every field of windows first..last to its initial value; IconRect is kept.
void ClearWindowTable(int16_t first, int16_t last);

// x1 up to a multiple of 8, x2 up to 2 more than a multiple of 8, so that the frame with its
// 5-pixel shadow covers whole display-memory bytes.
int16_t AlignLeft(int16_t x1);
int16_t AlignRight(int16_t x2);

// Registers window n (title in code page 866). Sets NormalRect but not the frame: the caller
// follows with SetWindowGeometry. Saves the screen under the icon for icon kinds 1 to 3.
void CreateWindow(int16_t n, uint8_t icon_kind, uint8_t content_kind, int16_t x1, int16_t y1,
                  int16_t x2, int16_t y2, int16_t ix1, int16_t iy1, int16_t ix2, int16_t iy2,
                  std::string_view title, int16_t title_text_color, int16_t title_back_color,
                  uint8_t has_vscroll, uint8_t show_vthumb, uint8_t has_hscroll,
                  uint8_t show_hthumb, int16_t stripe_color);

// Sets the aligned frame and recomputes the hot rectangles (thumbs back at the start of their
// bars).
void SetWindowGeometry(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Puts n on top of OpenStack, makes it active and plays the opening animation. Neither saves
// the background nor draws the window.
void OpenWindow(int16_t n);
// Gives back the screen under n and plays the closing animation. Leaves OpenStack and
// ActiveWindow to the caller.
void CloseWindow(int16_t n);

enum class ZoomDirection { Outwards, Inwards };
constexpr int kZoomSteps = 7;
// Milliseconds each animation step stays on the screen.
constexpr uint32_t kZoomStepDelayMs = 10;

// Outline i (1..7) of the animation between the icon and the frame of window n, as the steps
// compute it (corners not ordered).
Rect ZoomStepRect(int16_t n, ZoomDirection direction, int i);
// Seven outlines appear at once and vanish one by one, beginning with the one next to the
// starting end; the screen is as before when it ends.
void ZoomAnimation(int16_t n, ZoomDirection direction);

}  // namespace winmgr
