// The interrupt-33h mouse driver model: one mickey per pixel, pointer drawn by the backend.
#pragma once
#include <cstdint>

namespace platform {

// Button bits of the driver's button state (and of the DOM's MouseEvent.buttons).
constexpr uint16_t kMouseLeft = 1;
constexpr uint16_t kMouseRight = 2;
constexpr uint16_t kMouseMiddle = 4;
constexpr uint16_t kMouseButtons = kMouseLeft | kMouseRight | kMouseMiddle;

using MouseHandler = void (*)(uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y);

struct MouseDriver {
  bool installed = false;     // a driver sits behind interrupt 33h
  int16_t hide_counter = -1;  // pointer shown while 0
  uint16_t x = 0, y = 0;
  uint16_t buttons = 0;  // true state: kMouseLeft, kMouseRight, kMouseMiddle
  uint16_t min_x = 0, max_x = 639, min_y = 0, max_y = 349;
  int32_t motion_x = 0, motion_y = 0;  // mickeys since the last reading
  uint16_t press_count[3] = {}, release_count[3] = {};
  uint16_t press_x[3] = {}, press_y[3] = {}, release_x[3] = {}, release_y[3] = {};
  // Each press of the left button is reported once to the press query, however long it is held
  // and however soon it is let go: presses that came between two queries wait their turn.
  uint16_t left_unreported = 0;  // presses not yet reported
  int32_t wheel = 0;  // turns of the wheel since the last reading, positive towards the user
  uint16_t handler_mask = 0;
  MouseHandler handler = nullptr;
};
extern MouseDriver Mouse;

// Interrupt 33h functions.
bool MouseFnReset();  // 0: true = AX FFFFh
void MouseFnShow();   // 1
void MouseFnHide();   // 2
// 3. A read of the position alone is a query, not a wait: it does not poll the host.
void MouseFnGetState(uint16_t& buttons, uint16_t& x, uint16_t& y, bool poll = true);
void MouseFnSetPosition(uint16_t x, uint16_t y);  // 4
// 5: bit 0 of the returned state reports each new press of the left button once (one press a
// call); other bits are the true state.
void MouseFnPressInfo(uint16_t button, uint16_t& state, uint16_t& count, uint16_t& x, uint16_t& y);
void MouseFnReleaseInfo(uint16_t button, uint16_t& state, uint16_t& count, uint16_t& x,
                        uint16_t& y);               // 6
void MouseFnSetRangeX(uint16_t min, uint16_t max);  // 7
void MouseFnSetRangeY(uint16_t min, uint16_t max);  // 8
// 0Bh. Does not poll: the motion up to the last poll, that of the state read just before.
void MouseFnGetMotion(int16_t& dx, int16_t& dy);
void MouseFnSetHandler(uint16_t mask, MouseHandler handler);  // 0Ch
// The wheel's turns since the last reading (positive: towards the user, the text moves up), as
// wheel drivers report them with the state; read apart so that the state's callers need not
// know. Does not poll.
void MouseFnGetWheel(int16_t& turns);

// Backend side: the pointer moved to (x, y) in page pixels and/or the buttons changed.
void MouseInput(int x, int y, uint16_t buttons);
bool MousePointerShown();
// Backend side: the wheel turned by turns notches (positive: towards the user).
void MouseWheelInput(int turns);
bool MouseWheelPending();  // turns not yet read; no poll
bool MousePressPending();  // a left press not yet reported to the press query; no poll
// The motion counters keep only the motion since the last left press; no poll.
void MouseDropMotionBeforePress();
void MouseDropPendingPress();  // the left presses not yet reported never will be; no poll
void ResetMouseDriver(bool installed);

}  // namespace platform
