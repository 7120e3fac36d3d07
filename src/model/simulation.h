// The yearly model: catch, depletion and regrowth of both zones, revenue and running costs.
#pragma once

#include "model/game_state.h"

namespace model {

// Closes year GameState.Year: fills that year's results, the next year's start populations
// and changes Money. Draws nothing and draws no random numbers.
void SimulateYear();

// The constants of one zone.
struct ZoneRules {
  Real48 capacity = 0;
  Real48 recovery_range = 0;
};
inline constexpr ZoneRules kZoneA{CapacityA, 2400};
inline constexpr ZoneRules kZoneB{CapacityB, 2800};

// One zone's year: the catch of each ship, the stock left after the catch and the start
// population of the next year.
struct ZoneYear {
  Real48 catch_per_ship = 0;
  Real48 left = 0;
  Real48 next_start = 0;
};
// `ships` fishing (the company's and the others') from `start` fish. A real, so that a shared
// sea's average fleet enters as it is; a whole count gives exactly the figures of whole-number
// arithmetic, since every integer of the game is exact as a real and n - 1 and n × c are then
// the same operations on the same values.
ZoneYear SimulateZoneYear(const ZoneRules& zone, Real48 ships, Real48 start);

// The company's side of closed year y of g, from the catch per ship already written in its
// arrays: the fleet at the close, revenue, running costs and Money.
void SettleCompanyYear(GameStateRecord& g, int y);

}  // namespace model
