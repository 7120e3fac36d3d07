// State of the application shell that other subsystems and the state dump read.
#pragma once

#include "game/window_numbers.h"

namespace shell {

// The game windows' open flags, kept beside the windows' numbers.
using game::WindowOpen;

// The game's entry: start-up, then the main loop until the program ends.
void GameMain();

}  // namespace shell
