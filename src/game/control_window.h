// Window 4 "Управление": the fleet allocation picture and its arrow-button controls.
#pragma once
#include <cstdint>

#include "game/window_numbers.h"

namespace game {

enum class ArrowDirection { Up, Down, Left, Right };

// The closed seven-line outline of an arrow with its point at (tipX, tipY), in the current
// drawing colour; nothing is filled.
void DrawArrowGlyph(int16_t tipX, int16_t tipY, ArrowDirection direction);

// The three nested rectangles around the sea of zone (1 = A, any other value = B), in colour.
void DrawSelectionFrame(int16_t zone, int color);

// The whole client area of window 4 from GameState.
void DrawControlWindow();

void SelectZoneA();
void SelectZoneB();
void AddShipToZone();
void RemoveShipFromZone();

// Arrow keys while window 4 is active: Left, Right choose the zone, Up, Down move one ship.
void ControlWindowKey(int16_t key);
// A click at screen (x, y) while window 4 is active: the four arrow buttons, insides only.
void ControlWindowClick(int16_t x, int16_t y);

}  // namespace game
