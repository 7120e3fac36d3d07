// The closing page of the game: final capital, population falls, the grade and two charts.
#pragma once
#include <string>

#include "model/assessment.h"

namespace game {

// The final figures in one sentence (UTF-8), as the player is told them beside the picture.
std::string FinalLine(const model::FinalFigures& f);

// Called once the final page has been drawn, before the wait for a key: the entry points write
// the result card from it. nullptr (the default) does nothing.
using FinalPageHandler = void (*)();
void SetFinalPageHandler(FinalPageHandler handler);

// Draws the page over the whole screen, waits for a key or the left button and ends the
// program with code 0. Precondition: year 15 has just been closed.
[[noreturn]] void FinalAssessment();

}  // namespace game
