// Closing a year: the step, the new ship price, the next year and its other ships; and the
// close of the last year. Nothing here draws: the year window shows what happened.
#pragma once
#include <cstdint>

#include "model/game_state.h"

namespace model {

// Price of a ship for a fleet of `ships`: 15000 less 500 per ship beyond 3, at least 8000.
Real48 NewShipPrice(int32_t ships);
// Other ships of one zone for the new year `year`, drawn with platform::Random only when the
// zone's population lies above `threshold` (a collapsed zone attracts nobody).
int16_t RollOtherShips(int year, Real48 population, Real48 threshold);
// Other ships of both zones for the new year `year` from the zones' populations at its start,
// zone A drawn before zone B, each against its own threshold.
struct OtherShips {
  int16_t a = 0;
  int16_t b = 0;
};
OtherShips RollOtherShipsOfYear(int year, Real48 population_a, Real48 population_b);

// The figures of the next year: the new ship price, Year + 1, its other ships and an empty
// allocation. Precondition: the current year (1..14) has just been simulated.
void StartNextYear();
// The same for any record, with the next year's other ships already drawn.
void EnterNextYear(GameStateRecord& g, const OtherShips& others);

// Closes the current year and starts the next; false, and nothing changed, outside years 1..14.
bool CloseYear();
// Closes year 15: its results, with no next year started.
void CloseLastYear();

}  // namespace model
