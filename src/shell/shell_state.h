// State of the application shell that other subsystems and the state dump read.
#pragma once

namespace shell {

// WindowOpen[1..8]: the game window of that number is on the screen (entry 0 unused).
extern bool WindowOpen[9];

// The game's entry: start-up, then the main loop until the program ends.
void GameMain();

}  // namespace shell
