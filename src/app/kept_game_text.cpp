/*
 * Turns the running game into text and back; the game is checked before the player's name and the
 * from_figures mark are added, and a refused text gives its reason through `reason`.
 */
#include "app/kept_game_text.h"

#include "app/run_game.h"
#include "game/game_keeper.h"

namespace app {

std::string KeptTextOfRunningGame() {
  model::KeptGame kept = game::RunningGame();
  if (!model::CheckKeptGame(kept).empty()) return "";
  kept.name = RunningPlayerName();
  kept.from_figures = RunningGameFromFigures();
  return model::EncodeKeptGame(kept);
}

std::optional<model::KeptGame> KeptGameOfText(std::string_view text, std::string& reason) {
  if (text.empty()) {
    reason = "empty";
    return std::nullopt;
  }
  model::KeptGame kept;
  if (!model::DecodeKeptGame(text, kept, reason)) return std::nullopt;
  return kept;
}

}  // namespace app
