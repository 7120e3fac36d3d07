// Commands on the active window, and the one dispatch from window number to painter.
#pragma once
#include <cstdint>

namespace game {

void RedrawWindowContent(int16_t w);
void CloseActiveWindow();
void ZoomActiveWindow();
void MoveActiveWindow();
void ResizeActiveWindow();
void ScrollCommand(uint8_t op);
void ThumbDragCommand(uint8_t op);
void ContentClickCommand();
void SwitchActiveWindow();

}  // namespace game
