/*
 * Holds the emulated mouse in one global, Mouse: the backend feeds it through MouseInput and
 * MouseWheelInput, and the program reads it through the MouseFn functions. Motion, wheel turns and
 * press and release counts add up until the read that reports them clears them. The press and
 * release queries poll the host first, so input delivered by that poll is already in their answer.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/host.h"

namespace platform {

MouseDriver Mouse;

void ResetMouseDriver(bool installed) {
  Mouse = MouseDriver{};
  Mouse.installed = installed;
}

bool MouseFnReset() {
  if (!Mouse.installed) return false;
  const uint16_t x = 320, y = 175;  // the driver centres the pointer and hides it
  const uint16_t buttons = Mouse.buttons;
  const uint16_t unreported = Mouse.left_unreported;
  // Whatever was not saved above returns to its default, including the ranges, the counters and
  // the handler.
  Mouse = MouseDriver{};
  Mouse.installed = true;
  Mouse.x = x;
  Mouse.y = y;
  Mouse.buttons = buttons;  // the physical buttons stay as they are
  Mouse.left_unreported = unreported;
  return true;
}

void MouseFnShow() {
  // The counter stops at 0, so surplus shows are lost while hides add up: two hides from 0 need
  // two shows.
  if (Mouse.hide_counter < 0) ++Mouse.hide_counter;
  MarkDisplayChanged();
}

void MouseFnHide() {
  --Mouse.hide_counter;
  MarkDisplayChanged();
}

bool MousePointerShown() {
  return Mouse.installed && Mouse.hide_counter == 0;
}

bool MousePressPending() {
  return Mouse.installed && Mouse.left_unreported > 0;
}

void MouseDropPendingPress() {
  Mouse.left_unreported = 0;
}

void MouseDropMotionBeforePress() {
  // One mickey per pixel: the motion since the press is the way from the press to here.
  Mouse.motion_x = Mouse.x - Mouse.press_x[0];
  Mouse.motion_y = Mouse.y - Mouse.press_y[0];
}

void MouseFnGetState(uint16_t& buttons, uint16_t& x, uint16_t& y, bool poll) {
  if (poll) CurrentHost().Poll();
  buttons = Mouse.buttons;
  x = Mouse.x;
  y = Mouse.y;
}

void MouseFnSetPosition(uint16_t x, uint16_t y) {
  Mouse.x = std::clamp(x, Mouse.min_x, Mouse.max_x);
  Mouse.y = std::clamp(y, Mouse.min_y, Mouse.max_y);
  MarkDisplayChanged();
}

void MouseFnPressInfo(uint16_t button, uint16_t& state, uint16_t& count, uint16_t& x, uint16_t& y) {
  CurrentHost().Poll();
  // A button number above 2 is answered as button 0.
  const int index = button < 3 ? button : 0;
  count = Mouse.press_count[index];
  x = Mouse.press_x[index];
  y = Mouse.press_y[index];
  Mouse.press_count[index] = 0;
  // Reporting a held button again would make one press act twice.
  const bool left = Mouse.left_unreported > 0;
  if (left) --Mouse.left_unreported;
  // The left bit is rebuilt from the pending presses: a click already released still reads as down
  // once, and a button still held reads as up after its press was reported.
  state = static_cast<uint16_t>((Mouse.buttons & ~kMouseLeft) | (left ? kMouseLeft : 0));
}

void MouseFnReleaseInfo(uint16_t button, uint16_t& state, uint16_t& count, uint16_t& x,
                        uint16_t& y) {
  CurrentHost().Poll();
  const int index = button < 3 ? button : 0;
  count = Mouse.release_count[index];
  x = Mouse.release_x[index];
  y = Mouse.release_y[index];
  Mouse.release_count[index] = 0;
  state = Mouse.buttons;
}

void MouseFnSetRangeX(uint16_t min, uint16_t max) {
  // Bounds given in reverse are swapped, since std::clamp needs the lower one first.
  Mouse.min_x = std::min(min, max);
  Mouse.max_x = std::max(min, max);
  Mouse.x = std::clamp(Mouse.x, Mouse.min_x, Mouse.max_x);
}

void MouseFnSetRangeY(uint16_t min, uint16_t max) {
  Mouse.min_y = std::min(min, max);
  Mouse.max_y = std::max(min, max);
  Mouse.y = std::clamp(Mouse.y, Mouse.min_y, Mouse.max_y);
}

void MouseFnGetMotion(int16_t& dx, int16_t& dy) {
  // Motion beyond 16 bits is cut off and lost, as the counters are cleared below.
  dx = static_cast<int16_t>(std::clamp<int32_t>(Mouse.motion_x, -32768, 32767));
  dy = static_cast<int16_t>(std::clamp<int32_t>(Mouse.motion_y, -32768, 32767));
  Mouse.motion_x = 0;
  Mouse.motion_y = 0;
}

void MouseFnSetHandler(uint16_t mask, MouseHandler handler) {
  Mouse.handler_mask = mask;
  Mouse.handler = handler;
}

void MouseFnGetWheel(int16_t& turns) {
  turns = static_cast<int16_t>(std::clamp<int32_t>(Mouse.wheel, -32768, 32767));
  Mouse.wheel = 0;
}

void MouseWheelInput(int turns) {
  if (!Mouse.installed) return;
  // The inner clamp keeps the sum within 32 bits before the outer one limits the total.
  Mouse.wheel = std::clamp<int32_t>(Mouse.wheel + std::clamp(turns, -32768, 32767), -32768, 32767);
}

bool MouseWheelPending() {
  return Mouse.installed && Mouse.wheel != 0;
}

void MouseInput(int x, int y, uint16_t buttons) {
  if (!Mouse.installed) return;
  // Motion is counted from the clamped position: with the pointer at 639 and max_x 639, an x of
  // 700 adds none.
  const auto nx = static_cast<uint16_t>(std::clamp<int>(x, Mouse.min_x, Mouse.max_x));
  const auto ny = static_cast<uint16_t>(std::clamp<int>(y, Mouse.min_y, Mouse.max_y));
  uint16_t condition = 0;
  if (nx != Mouse.x || ny != Mouse.y) {
    condition |= 0x01;
    Mouse.motion_x += nx - Mouse.x;  // one mickey per pixel
    Mouse.motion_y += ny - Mouse.y;
    Mouse.x = nx;
    Mouse.y = ny;
    // Display memory stays as it was: the backends draw the pointer over the page on their own.
  }
  for (int b = 0; b < 3; ++b) {
    const bool was = Mouse.buttons & (1 << b);
    const bool is = buttons & (1 << b);
    if (is && !was) {
      // Bit 0 means motion; then each button has a press and a release bit: left 0x02 and 0x04,
      // right 0x08 and 0x10, middle 0x20 and 0x40.
      condition |= static_cast<uint16_t>(0x02 << (2 * b));
      ++Mouse.press_count[b];
      Mouse.press_x[b] = nx;
      Mouse.press_y[b] = ny;
      // Stops at the maximum, since wrapping to 0 would forget all waiting presses.
      if (b == 0 && Mouse.left_unreported < UINT16_MAX) ++Mouse.left_unreported;
    } else if (!is && was) {
      condition |= static_cast<uint16_t>(0x04 << (2 * b));
      ++Mouse.release_count[b];
      Mouse.release_x[b] = nx;
      Mouse.release_y[b] = ny;
    }
  }
  Mouse.buttons = buttons & kMouseButtons;
  // Called last, so a handler that queries the driver finds the new state.
  if (condition != 0 && Mouse.handler != nullptr && (Mouse.handler_mask & condition) != 0) {
    Mouse.handler(condition, Mouse.buttons, Mouse.x, Mouse.y);
  }
}

}  // namespace platform
