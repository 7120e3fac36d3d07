#include "model/steady_policy.h"

#include <limits>

#include "model/assessment.h"
#include "model/simulation.h"
#include "model/year_transition.h"
#include "platform/random.h"

namespace model {

namespace {

// Keeps the running game's figures and draws while a policy borrows them.
class BorrowedGame {
 public:
  BorrowedGame() : saved_(GameState) {}
  ~BorrowedGame() { GameState = saved_; }
  BorrowedGame(const BorrowedGame&) = delete;
  BorrowedGame& operator=(const BorrowedGame&) = delete;

 private:
  GameStateRecord saved_;
  platform::KeptRandState draws_;
};

// Bought as the buy window does: one ship at a time while the money reaches the price.
void BuyShipsUpTo(GameStateRecord& g, int32_t fleet) {
  while (g.Ships < fleet && BuyOneShip(g)) {
  }
}

// Ships a new game can have in year 1: its fleet and what its money buys at the first price.
int32_t LargestFirstFleet() {
  GameStateRecord g = GameState;
  BuyShipsUpTo(g, std::numeric_limits<int32_t>::max());
  return g.Ships;
}

bool PlayBorrowed(uint32_t game, int32_t a, int32_t b, SteadyOutcome& out) {
  if (a < 0 || b < 0) return false;
  GameStateRecord& g = GameState;
  ResetGameState();
  platform::RandSeed(platform::SeedOfGame(game));
  InitGameState();
  BuyShipsUpTo(g, a + b);
  if (g.Ships < a + b) return false;
  for (;;) {
    g.ShipsInZoneA[g.Year] = a;
    g.ShipsInZoneB[g.Year] = b;
    SimulateYear();
    if (g.Year >= LastYear) break;
    StartNextYear();
  }
  static_cast<FinalFigures&>(out) = FinalFiguresOfGame();
  out.ships_a = a;
  out.ships_b = b;
  out.fleet = g.Ships;
  return true;
}

}  // namespace

bool PlaySteadyPolicy(uint32_t game, int32_t a, int32_t b, SteadyOutcome& out) {
  const BorrowedGame keep;
  SteadyOutcome result;
  if (!PlayBorrowed(game, a, b, result)) return false;
  out = result;
  return true;
}

SteadyOutcome BestSteadyPolicy(uint32_t game) {
  const BorrowedGame keep;
  ResetGameState();
  InitGameState();
  const int32_t most = LargestFirstFleet();
  SteadyOutcome best;
  bool found = false;
  for (int32_t a = 0; a <= most; ++a) {
    for (int32_t b = 0; a + b <= most; ++b) {
      SteadyOutcome o;
      if (!PlayBorrowed(game, a, b, o)) continue;
      if (!found || RanksAbove(o.grade, o.capital, best.grade, best.capital)) best = o;
      found = true;
    }
  }
  return best;
}

}  // namespace model
