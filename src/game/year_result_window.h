// Window 7 "Итог за год": ships, fish per ship, catch and profit of the last closed year, for
// zone A, zone B, the shore and in total.
#pragma once
#include <cstdint>

#include "game/window_numbers.h"

namespace game {

void DrawYearResultWindow();

}  // namespace game
