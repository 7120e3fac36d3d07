/*
 * Holds the global game record and the rules that start a game, trade ships and derive yearly
 * figures. Functions taking a record serve any company; the others use GameState. Trades change
 * Money and Ships together, or nothing.
 */
#include "model/game_state.h"

namespace model {

GameStateRecord GameState;

namespace {
bool ValidYear(int y) {
  return y >= 1 && y < kYearSlots;
}
}  // namespace

void ResetGameState() {
  GameState = GameStateRecord{};
}

void InitGameState() {
  InitGameRecord(GameState);
}

// Writes only the year 1 entries of the arrays; a reused record keeps its later years unless it is
// reset first.
void InitGameRecord(GameStateRecord& g) {
  g.Year = 1;
  g.ShipPrice = 15000;
  g.Money = g.ShipPrice;
  g.Ships = 3;
  g.PopulationA[1] = 3000;
  g.PopulationB[1] = 3500;
  g.FleetByYear[1] = g.Ships;
  g.ShipsInZoneA[1] = 0;
  g.ShipsInZoneB[1] = 0;
  g.OtherShipsA = 0;
  g.OtherShipsB = 0;
  g.ShipsBought = 0;
  g.ShipsSold = 0;
  g.SelectedZone = 1;
}

int32_t PortShips() {
  return PortShipsOf(GameState);
}

int32_t PortShipsOf(const GameStateRecord& g) {
  // A reset record has Year 0, which is no valid index, so the whole fleet counts as in port.
  if (!ValidYear(g.Year)) return g.Ships;
  return g.Ships - g.ShipsInZoneA[g.Year] - g.ShipsInZoneB[g.Year];
}

bool BuyOneShip(GameStateRecord& g) {
  if (!(g.Money >= g.ShipPrice)) return false;
  g.Ships += 1;
  g.ShipsBought += 1;
  g.Money -= g.ShipPrice;
  return true;
}

bool SellOneShip(GameStateRecord& g) {
  if (PortShipsOf(g) <= 0) return false;
  g.Ships -= 1;
  g.ShipsSold += 1;
  g.Money += g.ShipPrice * 0.5;
  return true;
}

Real48 YearCatch(int y) {
  if (!ValidYear(y)) return 0;
  return static_cast<Real48>(GameState.ShipsInZoneA[y]) * GameState.CatchPerShipA[y] +
         static_cast<Real48>(GameState.ShipsInZoneB[y]) * GameState.CatchPerShipB[y];
}

Real48 YearProfit(int y) {
  if (!ValidYear(y)) return 0;
  const int64_t in_a = GameState.ShipsInZoneA[y];
  const int64_t in_b = GameState.ShipsInZoneB[y];
  const int64_t in_port = static_cast<int64_t>(GameState.FleetByYear[y]) - in_a - in_b;
  // Three idle ships without revenue give -3 * 5500 = -16500.
  return GameState.RevenueByYear[y] - CostInZoneA * static_cast<Real48>(in_a) -
         CostInZoneB * static_cast<Real48>(in_b) - CostInPort * static_cast<Real48>(in_port);
}

}  // namespace model
