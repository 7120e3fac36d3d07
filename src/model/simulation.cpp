#include "model/simulation.h"

#include <cstdint>

#include "model/game_state.h"

namespace model {
namespace {

constexpr Real48 kRecoveryRangeA = 2400;
constexpr Real48 kRecoveryRangeB = 2800;
constexpr Real48 kFullCatchPerShip = 200;
constexpr Real48 kLeastCrowding = 0.02;

struct Zone {
  Real48 capacity = 0;
  Real48 recovery_range = 0;
  int32_t company_ships = 0;
  int16_t other_ships = 0;
  Real48* population = nullptr;
  Real48* start_population = nullptr;
  Real48* catch_per_ship = nullptr;
};

void SimulateZone(const Zone& zone, int y) {
  // Widened so that no ship count, however large, overflows; the game never comes near 2^31.
  const int64_t ships = static_cast<int64_t>(zone.other_ships) + zone.company_ships;
  Real48 crowding = 1 - static_cast<Real48>(ships - 1) / 100;
  if (!(crowding > 0)) crowding = kLeastCrowding;

  const Real48 start = zone.population[y];
  Real48 catch_per_ship = ((crowding * start) * kFullCatchPerShip) / zone.capacity;
  if (catch_per_ship > kFullCatchPerShip) catch_per_ship = kFullCatchPerShip;
  zone.catch_per_ship[y] = catch_per_ship;

  Real48 left = start - static_cast<Real48>(ships) * catch_per_ship;
  if (left < 0) left = 0;
  zone.population[y] = left;

  const Real48 gap = zone.capacity - left;
  Real48 relative_gap = gap / zone.recovery_range;
  if (relative_gap > 1) relative_gap = 1;
  zone.population[y + 1] = (1 - relative_gap) * gap + left;
  zone.start_population[y + 1] = zone.population[y + 1];
}

}  // namespace

void SimulateYear() {
  GameStateRecord& g = GameState;
  const int y = g.Year;
  // Entry y + 1 must exist: a year outside the game is never closed.
  if (y < 1 || y > LastYear) return;

  g.FleetByYear[y] = g.Ships;
  SimulateZone(Zone{CapacityA, kRecoveryRangeA, g.ShipsInZoneA[y], g.OtherShipsA, g.PopulationA,
                    g.StartPopulationA, g.CatchPerShipA},
               y);
  SimulateZone(Zone{CapacityB, kRecoveryRangeB, g.ShipsInZoneB[y], g.OtherShipsB, g.PopulationB,
                    g.StartPopulationB, g.CatchPerShipB},
               y);

  g.RevenueByYear[y] = (static_cast<Real48>(g.ShipsInZoneA[y]) * g.CatchPerShipA[y] +
                        static_cast<Real48>(g.ShipsInZoneB[y]) * g.CatchPerShipB[y]) *
                       FishValue;
  g.Money = g.Money + g.RevenueByYear[y];

  const int64_t in_a = g.ShipsInZoneA[y];
  const int64_t in_b = g.ShipsInZoneB[y];
  const int64_t in_port = static_cast<int64_t>(g.FleetByYear[y]) - in_a - in_b;
  g.Money = ((g.Money - static_cast<Real48>(in_a * 7500)) - static_cast<Real48>(in_b * 10000)) -
            static_cast<Real48>(in_port * 5500);
  g.MoneyByYear[y] = g.Money;
}

}  // namespace model
