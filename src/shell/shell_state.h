// State of the application shell that other subsystems and the state dump read.
#pragma once

#include "game/window_numbers.h"

namespace shell {

// WindowOpen[n]: game window n (1..kGameWindowCount) is on the screen; entry 0 unused.
extern bool WindowOpen[game::kGameWindowCount + 1];

// The game's entry: start-up, then the main loop until the program ends.
void GameMain();

}  // namespace shell
