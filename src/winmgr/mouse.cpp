/*
 * Puts the mouse driver behind the MousePresent flag, so that without a mouse the queries give
 * zeros and the commands do nothing. ResetMouse looks for the driver and sets the flag, and
 * InitMouseUnit has to run before InstallMouseHandler, which does nothing until a mouse is found.
 * The driver then reports events into LastMouseEvent, read by ButtonDownReported, while the other
 * queries ask the driver itself.
 */
#include "winmgr/mouse.h"

#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace winmgr {

uint8_t MousePresent = 0;
uint8_t CursorVisible = 0;
uint8_t HandlerInstalled = 0;
uint8_t UserMask = 0;
MouseEventRecord LastMouseEvent;
MouseWindowRect MouseWindow;
uint16_t MouseMaxX = 0, MouseMaxY = 0;

namespace {
// The reset at program end also removes the event handler, so the driver is not left calling into
// a program that has ended.
void ExitHook() {
  ResetMouse();
}
}  // namespace

// Clears this layer's own variables only; the driver is not called.
void ResetMouseLayer() {
  MousePresent = 0;
  CursorVisible = 0;
  HandlerInstalled = 0;
  UserMask = 0;
  LastMouseEvent = MouseEventRecord{};
  MouseWindow = MouseWindowRect{};
  MouseMaxX = MouseMaxY = 0;
}

void ResetMouse() {
  // Cleared before the driver is tried, so a missing driver or a failed reset leaves the mouse
  // marked as absent.
  CursorVisible = 0;
  MousePresent = 0;
  if (!platform::Mouse.installed) return;  // the interrupt vector is empty: no driver
  if (platform::MouseFnReset()) {
    MousePresent = 1;
    UserMask = 0;
    HandlerInstalled = 0;  // a reset removes the driver's event handler
    LastMouseEvent.condition = 0;
    LastMouseEvent.buttons = 0;
  }
}

void InitMouseUnit() {
  ResetMouse();
  if (MousePresent == 1) {
    SetMouseWindow(0, 0, MouseMaxX, MouseMaxY);
    platform::AddExitHook(ExitHook);
  }
}

void InstallMouseHandler() {
  if (MousePresent == 1 && HandlerInstalled == 0) {
    platform::MouseFnSetHandler(0x7F, MouseEventHandler);
    HandlerInstalled = 1;
  }
}

void MouseEventHandler(uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y) {
  // Only the latest event is kept: if one with no button down follows a press before anyone looks,
  // ButtonDownReported misses the press.
  LastMouseEvent.condition = static_cast<uint8_t>(condition);
  LastMouseEvent.buttons = static_cast<uint8_t>(buttons);
  LastMouseEvent.x = x;
  LastMouseEvent.y = y;
}

bool ButtonDownReported() {
  return MousePresent == 1 && HandlerInstalled == 1 && LastMouseEvent.buttons != 0;
}

void ShowMouse() {
  // The flag passes on only a call that changes the state, so after two calls of HideMouse a
  // single ShowMouse brings the cursor back.
  if (CursorVisible == 0 && MousePresent == 1) {
    CursorVisible = 1;
    platform::MouseFnShow();
  }
}

void HideMouse() {
  if (CursorVisible == 1) {
    CursorVisible = 0;
    if (MousePresent == 1) platform::MouseFnHide();
  }
}

void GetMouseState(int16_t& x, int16_t& y, uint16_t& buttons) {
  uint16_t ux = 0, uy = 0, b = 0;
  if (MousePresent == 1) platform::MouseFnGetState(b, ux, uy);
  x = static_cast<int16_t>(ux);
  y = static_cast<int16_t>(uy);
  buttons = b;
}

namespace {
void PointerPosition(uint16_t& x, uint16_t& y) {
  uint16_t b = 0;
  x = y = 0;
  if (MousePresent == 1) platform::MouseFnGetState(b, x, y, false);
}
}  // namespace

int16_t MouseX() {
  uint16_t x = 0, y = 0;
  PointerPosition(x, y);
  return static_cast<int16_t>(x);
}

int16_t MouseY() {
  uint16_t x = 0, y = 0;
  PointerPosition(x, y);
  return static_cast<int16_t>(y);
}

void GetMouseMotion(int16_t& dx, int16_t& dy) {
  dx = dy = 0;
  if (MousePresent == 1) platform::MouseFnGetMotion(dx, dy);
}

void ReadDragStep(uint8_t& buttons, int16_t& dx, int16_t& dy) {
  int16_t x = 0, y = 0;
  uint16_t state = 0;
  // The state has to be read first: GetMouseMotion does not poll, so it gives the motion up to
  // this reading.
  GetMouseState(x, y, state);
  buttons = static_cast<uint8_t>(state & 0xFF);
  GetMouseMotion(dx, dy);
}

void SetMousePosition(uint16_t x, uint16_t y) {
  // Positions count from the top left of MouseWindow. The sums are 32 bits wide so that 65535 + 10
  // fails the range test instead of wrapping round to 9 and passing it. A position outside the
  // window is dropped, not clipped.
  const uint32_t ny = static_cast<uint32_t>(y) + MouseWindow.top;
  if (ny > MouseWindow.bottom) return;
  const uint32_t nx = static_cast<uint32_t>(x) + MouseWindow.left;
  if (nx > MouseWindow.right) return;
  if (MousePresent == 1) {
    platform::MouseFnSetPosition(static_cast<uint16_t>(nx), static_cast<uint16_t>(ny));
  }
}

void SetMouseWindow(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
  // The limits themselves are excluded: with MouseMaxX at 640 the greatest right edge accepted
  // would be 639. A refused rectangle leaves both MouseWindow and the driver as they were.
  if (!(left <= right && right < MouseMaxX && top <= bottom && bottom < MouseMaxY)) return;
  MouseWindow = MouseWindowRect{left, top, right, bottom};
  if (MousePresent == 1) {
    platform::MouseFnSetRangeX(left, right);
    platform::MouseFnSetRangeY(top, bottom);
  }
}

namespace {

using ButtonQuery = void (*)(uint16_t, uint16_t&, uint16_t&, uint16_t&, uint16_t&);

// The one number is the driver's button index and the mask tested against the returned state.
bool ButtonInfo(ButtonQuery query, uint8_t button, uint16_t& count, uint8_t& x, uint8_t& y) {
  count = 0;
  x = y = 0;
  if (MousePresent != 1) {
    platform::CurrentHostPoll();
    return false;
  }
  uint16_t state = 0, cx = 0, dy = 0;
  query(button, state, count, cx, dy);
  x = static_cast<uint8_t>(cx);
  y = static_cast<uint8_t>(dy);
  return (button & (state & 0xFF)) != 0;
}

}  // namespace

bool ButtonPressInfo(uint8_t button, uint16_t& count, uint8_t& x, uint8_t& y) {
  return ButtonInfo(platform::MouseFnPressInfo, button, count, x, y);
}

bool ButtonReleaseInfo(uint8_t button, uint16_t& count, uint8_t& x, uint8_t& y) {
  return ButtonInfo(platform::MouseFnReleaseInfo, button, count, x, y);
}

bool LeftButtonDown() {
  if (MousePresent != 1) return false;
  int16_t x = 0, y = 0;
  uint16_t b = 0;
  GetMouseState(x, y, b);
  return (b & 1) != 0;
}

bool LeftPressPending() {
  // Polled even without a mouse, so a loop around this call keeps the host running.
  platform::CurrentHostPoll();
  return MousePresent == 1 && platform::MousePressPending();
}

void ForgetMotionBeforePress() {
  if (MousePresent == 1) platform::MouseDropMotionBeforePress();
}

void ForgetEarlierPress() {
  if (MousePresent == 1) platform::MouseDropPendingPress();
}

int16_t WheelTurns() {
  if (MousePresent != 1) return 0;
  int16_t turns = 0;
  platform::MouseFnGetWheel(turns);
  return turns;
}

void WaitButtonRelease() {
  // Each pass asks the driver again; without a mouse LeftButtonDown is false and the loop ends at
  // once.
  while (LeftButtonDown()) {
  }
}

}  // namespace winmgr
