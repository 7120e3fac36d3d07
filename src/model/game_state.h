// The single record of all game figures, the model constants and the derived figures.
#pragma once
#include <cstdint>

namespace model {

using Real48 = double;

constexpr int16_t LastYear = 15;
constexpr Real48 CapacityA = 3000;
constexpr Real48 CapacityB = 3500;
constexpr Real48 FishValue = 100;
constexpr Real48 CostInPort = 5500;
constexpr Real48 CostInZoneA = 7500;
constexpr Real48 CostInZoneB = 10000;

constexpr int kYearSlots = 17;  // indexed by year 1..16; entry 0 unused

struct GameStateRecord {
  int16_t Year = 0;
  int16_t SelectedZone = 0;
  Real48 Money = 0;
  Real48 ShipPrice = 0;
  int32_t Ships = 0;
  int32_t ShipsBought = 0;
  int32_t ShipsSold = 0;
  int16_t OtherShipsA = 0;
  int16_t OtherShipsB = 0;
  int32_t FleetByYear[kYearSlots] = {};
  int32_t ShipsInZoneA[kYearSlots] = {};
  int32_t ShipsInZoneB[kYearSlots] = {};
  Real48 MoneyByYear[kYearSlots] = {};
  Real48 PopulationA[kYearSlots] = {};
  Real48 PopulationB[kYearSlots] = {};
  Real48 StartPopulationA[kYearSlots] = {};
  Real48 StartPopulationB[kYearSlots] = {};
  Real48 CatchPerShipA[kYearSlots] = {};
  Real48 CatchPerShipB[kYearSlots] = {};
  Real48 RevenueByYear[kYearSlots] = {};
};

extern GameStateRecord GameState;

// Every field back to 0, as at program start (tests).
void ResetGameState();
// The values of a new game, in the order the start-up relies on.
void InitGameState();
// The same values given to any record (a company of a shared sea).
void InitGameRecord(GameStateRecord& g);

// Ships of the current year in neither zone.
int32_t PortShips();
int32_t PortShipsOf(const GameStateRecord& g);

// One ship bought at the current price while the money reaches it, or one ship of the port sold
// at half the price; false, and nothing changed, when the rule forbids it.
bool BuyOneShip(GameStateRecord& g);
bool SellOneShip(GameStateRecord& g);
// The company's catch of closed year y (1..16).
Real48 YearCatch(int y);
// The change of Money made by closing year y (1..16).
Real48 YearProfit(int y);

}  // namespace model
