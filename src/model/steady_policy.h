// The best steady policy of a game: the same ships in each zone for all fifteen years, played
// with the game's own model on the other ships that the game's number draws.
#pragma once
#include <cstdint>

#include "model/assessment.h"
#include "model/card_format.h"
#include "model/game_state.h"

namespace model {

// The final figures of the policy's game, with the policy.
struct SteadyOutcome : FinalFigures {
  int32_t ships_a = 0;  // ships sent to zone A every year
  int32_t ships_b = 0;
  int32_t fleet = 0;  // after the purchases of year 1
};

// Plays game `game` (1..99999) with a ships in zone A and b in zone B every year, buying in
// year 1 the ships beyond the first fleet while the money allows. False, and `out` untouched,
// when the money does not buy them all. GameState and the random generator are left as found.
bool PlaySteadyPolicy(uint32_t game, int32_t a, int32_t b, SteadyOutcome& out);

// Of every steady policy that can be played, the one with the best grade, then the highest
// capital (the first found of equal ones: fewer ships in zone A, then in zone B).
SteadyOutcome BestSteadyPolicy(uint32_t game);

}  // namespace model
