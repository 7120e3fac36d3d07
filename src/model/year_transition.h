// Closing a year through window 8: the step, the new ship price, the next year and its
// other ships; and the end of the game after the last year.
#pragma once
#include <cstdint>

#include "model/game_state.h"

namespace model {

// Price of a ship for a fleet of `ships`: 15000 less 500 per ship beyond 3, at least 8000.
Real48 NewShipPrice(int32_t ships);
// Other ships of one zone for the new year `year`, drawn with platform::Random only when the
// zone's population lies above `threshold` (a collapsed zone attracts nobody).
int16_t DrawOtherShips(int year, Real48 population, Real48 threshold);
// Other ships of both zones for the new year `year` from the zones' populations at its start,
// zone A drawn before zone B, each against its own threshold.
struct OtherShips {
  int16_t a = 0;
  int16_t b = 0;
};
OtherShips DrawOtherShipsOfYear(int year, Real48 population_a, Real48 population_b);

// The figures of the next year, nothing drawn: the new ship price, Year + 1, its other ships and
// an empty allocation. Precondition: the current year (1..14) has just been simulated.
void StartNextYear();

// Writes the window's text at its place in window 8.
void DrawYearPassedText();
// Closes the current year (1..14); called right after window 8 has been drawn.
void YearPassed();
// Closes year 15 and shows the final assessment; does not return.
[[noreturn]] void EndOfGame();

}  // namespace model
