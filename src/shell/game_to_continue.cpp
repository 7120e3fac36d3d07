/*
 * Holds at most one kept game: setting another replaces it, and installing it clears the flag, so
 * a second install returns false and changes nothing.
 */
#include "shell/game_to_continue.h"

#include "platform/random.h"

namespace shell {
namespace {
model::KeptGame Pending;
bool HasPending = false;
}  // namespace

void SetGameToContinue(const model::KeptGame& kept) {
  Pending = kept;
  HasPending = true;
}

void ForgetGameToContinue() {
  HasPending = false;
}

bool InstallGameToContinue() {
  if (!HasPending) return false;
  HasPending = false;
  model::GameState = Pending.state;
  platform::SetGameNumber(Pending.game);
  platform::RandSeed(Pending.rand_state);
  return true;
}

}  // namespace shell
