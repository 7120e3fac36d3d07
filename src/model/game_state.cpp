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
  GameState.Year = 1;
  GameState.ShipPrice = 15000;
  GameState.Money = GameState.ShipPrice;
  GameState.Ships = 3;
  GameState.PopulationA[1] = 3000;
  GameState.PopulationB[1] = 3500;
  GameState.FleetByYear[1] = GameState.Ships;
  GameState.ShipsInZoneA[1] = 0;
  GameState.ShipsInZoneB[1] = 0;
  GameState.OtherShipsA = 0;
  GameState.OtherShipsB = 0;
  GameState.ShipsBought = 0;
  GameState.ShipsSold = 0;
  GameState.SelectedZone = 1;
}

int32_t PortShips() {
  if (!ValidYear(GameState.Year)) return GameState.Ships;
  return GameState.Ships - GameState.ShipsInZoneA[GameState.Year] -
         GameState.ShipsInZoneB[GameState.Year];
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
  return GameState.RevenueByYear[y] - CostInZoneA * static_cast<Real48>(in_a) -
         CostInZoneB * static_cast<Real48>(in_b) - CostInPort * static_cast<Real48>(in_port);
}

}  // namespace model
