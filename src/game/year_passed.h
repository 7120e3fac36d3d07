// Window 8, through which the player closes a year: the year's close and its text, and the end
// of the game after the last year.
#pragma once
#include <cstdint>
#include <string>

#include "game/window_numbers.h"

namespace game {

// Writes the window's text at its place in window 8.
void DrawYearPassedText();
// The closed year's result in one sentence (UTF-8), as the player is told it beside the picture.
std::string YearClosedLine(int year);
// Closes the current year (1..14); called right after window 8 has been drawn.
void YearPassed();
// Closes year 15 and shows the final assessment; does not return.
[[noreturn]] void EndOfGame();

// Who closes the years when the game is one company of a shared sea: hands the year's decision
// over, waits for the sea's close and puts the company's figures into model::GameState; true
// while the game goes on, false once the sea is finished (GameState then holds the whole game).
// nullptr (the default): the single game, whose model closes its years here.
using YearCloser = bool (*)();
void SetYearCloser(YearCloser closer);

}  // namespace game
