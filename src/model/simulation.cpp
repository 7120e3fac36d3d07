/*
 * Steps the fishery through one year: each zone is simulated from its stock and ship count, then
 * the company's money is settled. SettleCompanyYear reads the catch per ship that SimulateZone
 * writes, so the zones have to go first. SimulateZoneYear and SettleCompanyYear take their input
 * as arguments, so they also serve figures outside GameState.
 */
#include "model/simulation.h"

#include <cstdint>

namespace model {
namespace {

constexpr Real48 kFullCatchPerShip = 200;
constexpr Real48 kLeastCrowding = 0.02;

void SimulateZone(const ZoneRules& rules, int32_t company_ships, int16_t other_ships,
                  Real48* population, Real48* start_population, Real48* catch_per_ship, int y) {
  // Widened so that no ship count, however large, overflows; the game never comes near 2^31.
  const int64_t ships = static_cast<int64_t>(other_ships) + company_ships;
  const ZoneYear z = SimulateZoneYear(rules, static_cast<Real48>(ships), population[y]);
  catch_per_ship[y] = z.catch_per_ship;
  population[y] = z.left;
  population[y + 1] = z.next_start;
  start_population[y + 1] = z.next_start;
}

}  // namespace

ZoneYear SimulateZoneYear(const ZoneRules& zone, Real48 ships, Real48 start) {
  Real48 crowding = 1 - (ships - 1) / 100;
  // At 101 ships the formula reaches zero and the fixed value takes over.
  if (!(crowding > 0)) crowding = kLeastCrowding;

  ZoneYear out;
  out.catch_per_ship = ((crowding * start) * kFullCatchPerShip) / zone.capacity;
  // With no ships crowding is 1.01, so a full zone would show 202 here without the cap.
  if (out.catch_per_ship > kFullCatchPerShip) out.catch_per_ship = kFullCatchPerShip;

  out.left = start - ships * out.catch_per_ship;
  if (out.left < 0) out.left = 0;

  const Real48 gap = zone.capacity - out.left;
  Real48 relative_gap = gap / zone.recovery_range;
  if (relative_gap > 1) relative_gap = 1;
  // A smaller gap closes by a larger share: in zone A a gap of 600 is 0.25 of the range and
  // regrows 450, while one of 2400 or more regrows nothing.
  out.next_start = (1 - relative_gap) * gap + out.left;
  return out;
}

void SettleCompanyYear(GameStateRecord& g, int y) {
  g.FleetByYear[y] = g.Ships;
  g.RevenueByYear[y] = (static_cast<Real48>(g.ShipsInZoneA[y]) * g.CatchPerShipA[y] +
                        static_cast<Real48>(g.ShipsInZoneB[y]) * g.CatchPerShipB[y]) *
                       FishValue;
  g.Money = g.Money + g.RevenueByYear[y];

  const int64_t in_a = g.ShipsInZoneA[y];
  const int64_t in_b = g.ShipsInZoneB[y];
  // Ships sent to neither zone still cost money: a fleet of 5 with 2 in each zone pays 15000 +
  // 20000 + 5500.
  const int64_t in_port = static_cast<int64_t>(g.FleetByYear[y]) - in_a - in_b;
  g.Money = ((g.Money - static_cast<Real48>(in_a * 7500)) - static_cast<Real48>(in_b * 10000)) -
            static_cast<Real48>(in_port * 5500);
  g.MoneyByYear[y] = g.Money;
}

void SimulateYear() {
  GameStateRecord& g = GameState;
  const int y = g.Year;
  // Entry y + 1 must exist: a year outside the game is never closed.
  if (y < 1 || y > LastYear) return;

  SimulateZone(kZoneA, g.ShipsInZoneA[y], g.OtherShipsA, g.PopulationA, g.StartPopulationA,
               g.CatchPerShipA, y);
  SimulateZone(kZoneB, g.ShipsInZoneB[y], g.OtherShipsB, g.PopulationB, g.StartPopulationB,
               g.CatchPerShipB, y);
  SettleCompanyYear(g, y);
}

}  // namespace model
