// Where a keeper of the game in progress is told of it: each closed year, and the end.
#pragma once

#include "model/kept_game.h"

namespace game {

// Called once a year has been closed and the next begun (its draws made, the status panel
// redrawn): the game as it stands then is the one to keep. nullptr (the default) does nothing.
using YearClosedHandler = void (*)();
void SetYearClosedHandler(YearClosedHandler handler);
void YearClosed();

// Called as the last year is closed, before the final page: a finished game is not kept.
using GameFinishedHandler = void (*)();
void SetGameFinishedHandler(GameFinishedHandler handler);
void GameFinished();

// The running game: its number, GameState and the generator's state.
model::KeptGame RunningGame();

}  // namespace game
