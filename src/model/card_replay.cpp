/*
 * Plays a card's year rows again on the game's model and returns the card that this play gives.
 * For each year the purchases and sales are worked out from the change of fleet and money,
 * applied, and the year is closed; the first row that no play explains ends the work with a
 * reason. ReplayCard plays in GameState itself, while ReplaySeaCard plays a Sea and copies its
 * first company into GameState only for writing the card.
 */
#include "model/card_replay.h"

#include <cmath>

#include "model/result_card.h"
#include "model/sea.h"
#include "model/simulation.h"
#include "model/steady_policy.h"
#include "model/year_transition.h"
#include "platform/random.h"

namespace model {
namespace {

// Far beyond any fleet the money of fifteen years can buy; keeps the arithmetic exact.
constexpr int64_t kMostShips = 1000000;

// Copies GameState when made and puts it back when destroyed, so each return after it restores the
// figures. Copying is forbidden because a second guard would restore them again at another moment.
class KeptGame {
 public:
  KeptGame() : saved_(GameState) {}
  ~KeptGame() { GameState = saved_; }
  KeptGame(const KeptGame&) = delete;
  KeptGame& operator=(const KeptGame&) = delete;

 private:
  GameStateRecord saved_;
  platform::KeptRandState draws_;
};

// The ships bought and sold in one year at `price` that change the fleet by `change` and the
// money by `cash`: bought - sold = change, sold * price / 2 - bought * price = cash.
bool Trades(int64_t change, Real48 cash, Real48 price, int64_t& bought, int64_t& sold) {
  // Putting bought = change + sold into the money equation leaves sold alone. At a price of 100,
  // three ships bought and one sold give change 2 and cash -250, so s = -(-250 + 200) * 2 / 100 =
  // 1.
  const Real48 s = -(cash + static_cast<Real48>(change) * price) * 2 / price;
  // A price of 0 or money that is not finite ends here, before llround, which has no defined
  // result for such values.
  if (!std::isfinite(s) || s < -0.5 || s > 2.0 * kMostShips) return false;
  sold = std::llround(s);
  // The card's money has two decimals; trades move it by multiples of half a price.
  if (std::fabs(s - static_cast<Real48>(sold)) > 0.01) return false;
  bought = change + sold;
  return bought >= 0 && sold >= 0;
}

// With each count at most kMostShips their sum is at most 3000000, so the later casts to int32_t
// lose nothing.
bool ShipsThatCanBe(const CardDecisions& d, int y) {
  return d.ships_a[y] >= 0 && d.ships_b[y] >= 0 && d.in_port[y] >= 0 &&
         d.ships_a[y] <= kMostShips && d.ships_b[y] <= kMostShips && d.in_port[y] <= kMostShips;
}

}  // namespace

bool ReplayCard(uint32_t game, const CardDecisions& d, std::string& csv, std::string& why) {
  csv.clear();
  if (game < 1 || game > platform::kMaxGameNumber) {
    why = "no game number";
    return false;
  }
  // Must stand before the first change to GameState.
  const KeptGame keep;
  GameStateRecord& g = GameState;
  ResetGameState();
  platform::RandSeed(platform::SeedOfGame(game));
  InitGameState();
  for (int y = 1; y <= LastYear; ++y) {
    const std::string year = "year " + std::to_string(y) + ": ";
    if (!ShipsThatCanBe(d, y)) {
      why = year + "ships that cannot be";
      return false;
    }
    const int64_t fleet = d.ships_a[y] + d.ships_b[y] + d.in_port[y];
    int64_t bought = 0, sold = 0;
    // The card's money is that after the year closed. Taking off the profit and the money before
    // the year leaves what the trades moved: 900 - 150 - 1000 = -250.
    const Real48 cash = d.money[y] - d.profit[y] - g.Money;
    if (!Trades(fleet - g.Ships, cash, g.ShipPrice, bought, sold) || sold > g.Ships) {
      why = year + "no purchase or sale of ships gives its money";
      return false;
    }
    g.Money -= static_cast<Real48>(bought) * g.ShipPrice;
    g.Money += static_cast<Real48>(sold) * g.ShipPrice * 0.5;
    // Sales are credited first, so they may pay for purchases. Debt alone is no fault: without a
    // purchase the money may be below zero.
    if (bought > 0 && g.Money < -0.005) {  // each purchase needs its price in hand
      why = year + "ships bought without the money";
      return false;
    }
    g.Ships = static_cast<int32_t>(fleet);
    g.ShipsInZoneA[y] = static_cast<int32_t>(d.ships_a[y]);
    g.ShipsInZoneB[y] = static_cast<int32_t>(d.ships_b[y]);
    SimulateYear();
    if (y < LastYear) StartNextYear();
  }
  csv = ResultCardCsv(game, BestSteadyPolicy(game));
  return true;
}

bool ReplaySeaCard(uint32_t game, const std::vector<ComputerBehaviour>& computers,
                   const CardDecisions& d, std::string& csv, std::string& why) {
  csv.clear();
  const auto count = static_cast<int32_t>(computers.size()) + 1;
  // The count includes the first company, which the card belongs to; the computers follow it as
  // companies 1 and up.
  std::optional<Sea> sea = computers.empty() ? std::nullopt : NewSea(game, count);
  if (!sea) {
    why = "no such sea";
    return false;
  }
  const KeptGame keep;
  const SteadyOutcome steady = BestSteadyPolicy(game);
  for (int y = 1; y <= LastYear; ++y) {
    const std::string year = "year " + std::to_string(y) + ": ";
    const SeaCompany& c = sea->companies[0];
    if (!ShipsThatCanBe(d, y)) {
      why = year + "ships that cannot be";
      return false;
    }
    const int64_t fleet = d.ships_a[y] + d.ships_b[y] + d.in_port[y];
    int64_t bought = 0, sold = 0;
    const Real48 cash = d.money[y] - d.profit[y] - c.money_at_start;
    if (!Trades(fleet - c.ships_at_start, cash, c.figures.ShipPrice, bought, sold)) {
      why = year + "no purchase or sale of ships gives its money";
      return false;
    }
    // The fleet and the money are not compared here as in ReplayCard; the sea's answer decides,
    // and its reason is passed on.
    const SeaAnswer answer =
        DecideSeaYear(*sea, 0,
                      {static_cast<int32_t>(d.ships_a[y]), static_cast<int32_t>(d.ships_b[y]),
                       static_cast<int32_t>(bought), static_cast<int32_t>(sold)});
    if (!answer.accepted()) {
      why = year + answer.reason;
      return false;
    }
    for (int32_t i = 1; i < count; ++i) {
      // Company i is played by computers[i - 1], and all of them decide before the year is closed.
      DecideSeaYear(*sea, i,
                    ComputerDecision(*sea, i, computers[static_cast<size_t>(i - 1)], steady));
    }
    CloseSeaYear(*sea);
  }
  // Done while `keep` still lives, so the caller's figures return once the card is written.
  GameState = *SeaCompanyView(*sea, 0);
  csv = ResultCardCsv(game, steady);
  return true;
}

}  // namespace model
