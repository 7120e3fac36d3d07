// Commands on the active window, and the one dispatch from window number to painter.
#pragma once
#include <cstdint>

#include "winmgr/input_state.h"

namespace game {

void RedrawWindowContent(int16_t w);
void CloseActiveWindow();
void ZoomActiveWindow();
void MoveActiveWindow();
void ResizeActiveWindow();
// op: one of the four scroll steps; any other does nothing.
void ScrollCommand(winmgr::WindowOpCode op);
// op: one of the two thumb drags; any other does nothing.
void ThumbDragCommand(winmgr::WindowOpCode op);
void ContentClickCommand();
void SwitchActiveWindow();

}  // namespace game
