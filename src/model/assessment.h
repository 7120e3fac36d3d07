// What the closing page states: final capital, population falls, the grade and the charts' layout.
#pragma once
#include <cstdint>
#include <string>

#include "model/card_format.h"
#include "model/game_state.h"

namespace model {

enum class CapitalClass { VeryHigh, High, Small, VerySmall };
enum class PopulationClass { Preserved, Reduced, Destroyed };

// Every ship valued at the current full price, plus the money.
Real48 FinalCapital();
Real48 FinalCapitalOf(const GameStateRecord& g);
CapitalClass ClassifyCapital(Real48 capital);
// a and b are the stocks of zones A and B left after the last catch.
PopulationClass ClassifyPopulation(Real48 a, Real48 b);
// The verdict's text number, 1 to 10.
int VerdictNumber(CapitalClass capital, PopulationClass population);
// The three lines (UTF-8) of verdict 1..10; a two-line verdict has an empty third line.
struct VerdictLines {
  std::string line[3];
};
VerdictLines VerdictText(int number);
// Whole percentage by which a zone fell below its capacity, halves away from zero.
int64_t PercentFall(Real48 left, Real48 capacity);

// The final figures of the game in GameState, as the final page states them.
struct FinalFigures {
  Real48 capital = 0;
  int64_t fall_a = 0;  // per cent
  int64_t fall_b = 0;
  int verdict = 0;  // 1..10
  Grade grade = Grade::Unsatisfactory;
};
FinalFigures FinalFiguresOfGame();
FinalFigures FinalFiguresOf(const GameStateRecord& g);

// Result lines (UTF-8) of the page.
std::string CapitalLine(Real48 capital);
std::string FallLineA(int64_t percent);
std::string FallLineB(int64_t percent);

// Row of population v on the population chart (both zones share one scale).
int PopulationRow(Real48 v);

// Bars of the profit chart, entries 1..15; each bar lies between two rows (either order).
struct ProfitChartLayout {
  bool has_zero_line = false;  // some year made a loss
  int zero_height = 0;         // z: the zero line lies at row 319 - z
  int row_a[16] = {};
  int row_b[16] = {};
};
// profits[1..15] are the yearly profits; entry 0 is not read.
ProfitChartLayout ComputeProfitChart(const Real48 profits[16]);

}  // namespace model
