// Zooming, moving and resizing a window. Each restores the window's background, changes its
// frame and saves the background at the new place; the caller redraws frame and content. The
// move and resize drag a dashed outline with the mouse or step it with Manager.StepKeys, in a
// loop of their own that reads every key through ReadKeyCode. Callers hide the pointer.
#pragma once
#include <cstdint>

namespace winmgr {

// Step keys of the move (the arrows with Scroll Lock on) and of the resize (the arrows with the
// left Shift key), each finished with Enter.
inline constexpr int16_t kMoveStepKeys[5] = {4075, 4072, 4077, 4080, 13};
inline constexpr int16_t kResizeStepKeys[5] = {1075, 1072, 1077, 1080, 13};
// Pixels an outline moves for one step key.
constexpr int16_t kKeyStep = 4;

// Enlarges n to the rectangle, or takes it back to its NormalRect when it is zoomed. Too little
// memory for the enlarged background leaves the window as it was (with the notice when
// Manager.MemoryNoticeEnabled is 1).
void ToggleZoom(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Drags the outline of n inside the bounds until the button is released or, once a key was
// pressed, until the finish key.
void MoveWindow(int16_t n, int16_t min_x, int16_t min_y, int16_t max_x, int16_t max_y);
// Drags the bottom-right corner of the active window n, keeping at least min_w by min_h and
// 8 pixels inside max_x and max_y.
void ResizeWindow(int16_t n, int16_t min_w, int16_t min_h, int16_t max_x, int16_t max_y);

// The step that Input.LastKeyCode gives during a move, when Input.KeyAvailable is 1.
void MoveKeyStep(int16_t& dx, int16_t& dy, uint8_t& key_flag, uint8_t& mouse_flag);
// The corner that Input.LastKeyCode gives during a resize of the outline ending at (r, b).
void ResizeKeyStep(int16_t& cx, int16_t& cy, uint8_t& key_flag, uint8_t& mouse_flag, int16_t r,
                   int16_t b);

}  // namespace winmgr
