// The game's only access to the mouse: a thin layer over the interrupt-33h driver.
#pragma once
#include <cstdint>

namespace winmgr {

struct MouseEventRecord {
  uint8_t condition = 0;
  uint8_t buttons = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};

struct MouseWindowRect {
  uint16_t left = 0, top = 0, right = 0, bottom = 0;
};

extern uint8_t MousePresent;
extern uint8_t CursorVisible;
extern uint8_t HandlerInstalled;
extern uint8_t UserMask;  // never set: no user callback exists
extern MouseEventRecord LastMouseEvent;
extern MouseWindowRect MouseWindow;
extern uint16_t MouseMaxX, MouseMaxY;  // never set, so SetMouseWindow always refuses

void InitMouseUnit();
void ResetMouse();
void InstallMouseHandler();
void MouseEventHandler(uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y);
void ShowMouse();
void HideMouse();
int16_t MouseX();
int16_t MouseY();
void GetMouseState(int16_t& x, int16_t& y, uint16_t& buttons);
// Does not poll: the motion of the same moment as the GetMouseState just made.
void GetMouseMotion(int16_t& dx, int16_t& dy);
// One reading of a drag loop: the low byte of the button state and the motion since the last
// reading, of one moment. Without a mouse no button is held, so the loop ends instead of
// waiting for ever.
void ReadDragStep(uint8_t& buttons, int16_t& dx, int16_t& dy);
void SetMousePosition(uint16_t x, uint16_t y);
void SetMouseWindow(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
// The button number is both the driver's index and the mask tested against the state.
bool ButtonPressInfo(uint8_t button, uint16_t& count, uint8_t& x, uint8_t& y);
bool ButtonReleaseInfo(uint8_t button, uint16_t& count, uint8_t& x, uint8_t& y);
bool ButtonDownReported();
// Polls until the left button is up (the true state, not the once-per-press report).
void WaitButtonRelease();
bool LeftButtonDown();  // true state of the left button; false without a mouse
// Polls; whether a left press waits to be reported by ButtonPressInfo, which it leaves to report.
bool LeftPressPending();
// Motion before the last press is no part of a drag that the press may start; the motion since
// the press stays, even when it came in the same poll as the press. Does not poll.
void ForgetMotionBeforePress();
// A press made so far and not yet reported is not reported; one made from now on is. No poll.
void ForgetEarlierPress();
// The wheel's turns since the last call, positive towards the player; 0 without a mouse. No poll.
int16_t WheelTurns();

void ResetMouseLayer();  // program-start values, for tests

}  // namespace winmgr
