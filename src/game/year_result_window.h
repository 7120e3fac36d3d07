// Window 7 "Итог за год": ships, fish per ship, catch and profit of the last closed year, for
// zone A, zone B, the shore and in total.
#pragma once
#include <cstdint>

namespace game {

constexpr int16_t kYearResultWindow = 7;

void DrawYearResultWindow();

}  // namespace game
