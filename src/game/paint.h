// Small drawing steps shared by the painters of the game windows.
#pragma once
#include <cstdint>
#include <string_view>

namespace game {

// A filled bar in the current fill colour, then a one-pixel outline on the same corners in the
// current drawing colour.
void DrawBox(int x1, int y1, int x2, int y2);

// Fills the client area of window w (inside the frame, below the title bar) with colour 9.
void FillClientArea(int16_t w);

// Solid fill in the given colour (the windows use no other fill).
void SetSolidFill(int color);

// Text at an offset from the top-left corner of window w.
void WindowText(int16_t w, int dx, int dy, std::string_view text);

// Rounds to the nearest integer, halves away from zero.
int32_t RoundToInt(double value);

// A ship count times a whole yearly cost per ship, in integers wide enough never to overflow.
int64_t CostOf(int32_t ships, double cost_per_ship);

}  // namespace game
