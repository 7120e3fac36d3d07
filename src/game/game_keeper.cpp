/*
 * Holds one callback for a closed year and one for the finished game, each replaced by the next
 * call of its setter and skipped while null, and gathers the running game into one record.
 */
#include "game/game_keeper.h"

#include "platform/random.h"

namespace game {
namespace {
YearClosedHandler OnYearClosed = nullptr;
GameFinishedHandler OnGameFinished = nullptr;
}  // namespace

void SetYearClosedHandler(YearClosedHandler handler) {
  OnYearClosed = handler;
}

void YearClosed() {
  if (OnYearClosed != nullptr) OnYearClosed();
}

void SetGameFinishedHandler(GameFinishedHandler handler) {
  OnGameFinished = handler;
}

void GameFinished() {
  if (OnGameFinished != nullptr) OnGameFinished();
}

model::KeptGame RunningGame() {
  model::KeptGame kept;
  kept.game = platform::GameNumber();
  kept.state = model::GameState;
  // Kept along with the state so that a continued game can go on with the same sequence of random
  // draws.
  kept.rand_state = platform::RandState();
  return kept;
}

}  // namespace game
