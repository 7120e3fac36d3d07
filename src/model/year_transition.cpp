#include "model/year_transition.h"

#include "model/simulation.h"
#include "platform/random.h"

namespace model {

namespace {
constexpr Real48 kOtherShipsThresholdA = 600;
constexpr Real48 kOtherShipsThresholdB = 700;
}  // namespace

Real48 NewShipPrice(int32_t ships) {
  const int64_t price = 15000 - 500 * (static_cast<int64_t>(ships) - 3);
  if (price < 8000) return 8000;
  return static_cast<Real48>(price);
}

int16_t RollOtherShips(int year, Real48 population, Real48 threshold) {
  if (!(population > threshold)) return 0;
  if (year >= 2 && year <= 5) return static_cast<int16_t>(platform::Random(4));
  if (year >= 6 && year <= 10) return static_cast<int16_t>(platform::Random(4) + 1);
  if (year >= 11 && year <= LastYear) return static_cast<int16_t>(platform::Random(5) + 1);
  return 0;
}

OtherShips RollOtherShipsOfYear(int year, Real48 population_a, Real48 population_b) {
  OtherShips o;
  o.a = RollOtherShips(year, population_a, kOtherShipsThresholdA);
  o.b = RollOtherShips(year, population_b, kOtherShipsThresholdB);
  return o;
}

void StartNextYear() {
  GameStateRecord& g = GameState;
  // The draw reads only the populations, which the new price and year leave as they are.
  const int next = g.Year + 1;
  EnterNextYear(g, RollOtherShipsOfYear(next, g.PopulationA[next], g.PopulationB[next]));
}

void EnterNextYear(GameStateRecord& g, const OtherShips& others) {
  g.ShipPrice = NewShipPrice(g.Ships);
  g.Year = static_cast<int16_t>(g.Year + 1);
  g.OtherShipsA = others.a;
  g.OtherShipsB = others.b;
  g.ShipsInZoneA[g.Year] = 0;
  g.ShipsInZoneB[g.Year] = 0;
  g.ShipsBought = 0;
  g.ShipsSold = 0;
}

bool CloseYear() {
  // The last year is closed by CloseLastYear; closing it here would run the game past its end.
  if (GameState.Year < 1 || GameState.Year >= LastYear) return false;
  SimulateYear();
  StartNextYear();
  return true;
}

void CloseLastYear() {
  SimulateYear();
}

}  // namespace model
