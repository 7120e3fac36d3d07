// A kept game the next start-up continues instead of starting a new one.
#pragma once

#include "model/kept_game.h"

namespace shell {

// Set before the program runs; the start-up takes it once.
void SetGameToContinue(const model::KeptGame& kept);
void ForgetGameToContinue();

// At start-up, in place of seeding the draws and the figures of a new game: installs the kept
// game (its figures, the generator's state and the game's number). False when none is pending.
bool InstallGameToContinue();

}  // namespace shell
