// The stacking order of the open windows: the top window's title bar, the window under a point,
// raising a window, and the windows that must come off the screen to uncover one.
#pragma once
#include <cstdint>

#include "winmgr/window_table.h"

namespace winmgr {

// DrawTitleBar of the top window with stripe colour c; nothing while no window is open.
void RedrawTopTitle(int16_t c);

// The topmost open window whose frame (without the shadow) holds the point; ActiveWindow when
// none does.
void WindowAtPoint(uint16_t x, uint16_t y, int16_t& w);

// Moves Manager.RaiseTarget to the top of OpenStack. Nothing when it is not open.
void RaiseWindow();

// Whether the areas of windows a and b, shadows included, meet.
bool WindowsOverlap(int16_t a, int16_t b);

// The open windows above Manager.RaiseTarget that overlap it, or overlap one of those, and so
// on, topmost first, in list[1..count]. Empty when the target is not open.
void WindowsAbove(int16_t list[kWindowSlots], int16_t& count);

}  // namespace winmgr
