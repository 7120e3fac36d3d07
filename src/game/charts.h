// Windows 2 "Капитал" and 3 "Графики": one bar per closed year on a 15-year axis.
#pragma once
#include <cstdint>
#include <string>

#include "game/window_numbers.h"

namespace game {

// Window 3: the fleet, catch and profit charts.
void DrawChartsWindow();
// Window 2: the capital chart, money plus the ships at half the current price.
void DrawCapitalWindow();

// Deletes as many characters from the front of text as it holds blanks anywhere; meant for
// right-aligned numbers, whose only blanks lead.
void DropLeadingBlanks(std::string& text);

}  // namespace game
