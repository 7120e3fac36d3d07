// Moving the view of the active text window by pages, to its ends, and with the mouse wheel.
#pragma once
#include <cstdint>

namespace game {

// PgUp and PgDn move the view by the window's height, Home and End to the start and the end of
// the text. Only in the active window and only when it shows text with a vertical bar: in every
// other window these keys keep meaning nothing.
void TextWindowKey(int16_t key);

// Takes the wheel's turns since the last call (none without a mouse) and moves the view of the
// active text window three lines a turn, positive turns downwards. The wheel acts on the active
// window wherever the pointer is, as the arrow keys do: it never raises a window, which is a
// click's business. True when there were turns, whether they moved anything or not.
bool WheelCommand();

}  // namespace game
