// The running game as one company of a shared sea: the sea's figures are put into the game, and
// the year its windows played becomes the decision the sea is sent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/game_state.h"
#include "model/kept_game.h"
#include "model/sea.h"

namespace app {

// A company's figures travel as numbers: the nine single fields of model::GameStateRecord in
// their order, then every per-year field's years 1..16, field by field in their order.
constexpr size_t kSeaFigureCount = 9 + 11 * (model::kYearSlots - 1);

// The record of `count` numbers; nullopt with the reason for a wrong count, a fraction or a
// number out of range in a whole field, or figures no game reaches. They come over the network.
std::optional<model::GameStateRecord> SeaFiguresOfNumbers(const double* numbers, size_t count,
                                                          std::string& reason);

class SeaCompanyGame {
 public:
  // The game to run for a company whose year (or finished game) has these figures, a decision
  // of the year already played on them or not.
  model::KeptGame Start(uint32_t game, const model::GameStateRecord& figures);
  // The sea's new figures into the running game; the allocation window's selected zone stays
  // the player's own.
  void Take(const model::GameStateRecord& figures);
  // What the windows made of the year since it began.
  model::SeaDecision Decision() const;

  // Start and Take from the numbers the sea's server sent (see SeaFiguresOfNumbers); false with
  // the reason, and nothing changed, for numbers that are no game.
  bool StartFromNumbers(uint32_t game, const double* numbers, size_t count, model::KeptGame& kept,
                        std::string& reason);
  bool TakeNumbers(const double* numbers, size_t count, std::string& reason);
  // The year the running game is in.
  static int RunningYear();

 private:
  model::GameStateRecord year_start_;
};

}  // namespace app
