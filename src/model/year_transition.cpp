#include "model/year_transition.h"

#include "model/assessment.h"
#include "model/simulation.h"
#include "model/status_panel.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace model {

namespace {
constexpr int kYearWindow = 8;
constexpr Real48 kOtherShipsThresholdA = 600;
constexpr Real48 kOtherShipsThresholdB = 700;
}  // namespace

Real48 NewShipPrice(int32_t ships) {
  const int64_t price = 15000 - 500 * (static_cast<int64_t>(ships) - 3);
  if (price < 8000) return 8000;
  return static_cast<Real48>(price);
}

int16_t DrawOtherShips(int year, Real48 population, Real48 threshold) {
  if (!(population > threshold)) return 0;
  if (year >= 2 && year <= 5) return static_cast<int16_t>(platform::Random(4));
  if (year >= 6 && year <= 10) return static_cast<int16_t>(platform::Random(4) + 1);
  if (year >= 11 && year <= LastYear) return static_cast<int16_t>(platform::Random(5) + 1);
  return 0;
}

OtherShips DrawOtherShipsOfYear(int year, Real48 population_a, Real48 population_b) {
  OtherShips o;
  o.a = DrawOtherShips(year, population_a, kOtherShipsThresholdA);
  o.b = DrawOtherShips(year, population_b, kOtherShipsThresholdB);
  return o;
}

void DrawYearPassedText() {
  graph::SetColor(8);
  graph::OutTextXY(winmgr::Win.X1[kYearWindow] + 20, winmgr::Win.Y1[kYearWindow] + 40,
                   platform::Cp866("П р о ш е л  г о д !"));
}

void StartNextYear() {
  GameStateRecord& g = GameState;
  g.ShipPrice = NewShipPrice(g.Ships);
  g.Year = static_cast<int16_t>(g.Year + 1);
  const OtherShips others =
      DrawOtherShipsOfYear(g.Year, g.PopulationA[g.Year], g.PopulationB[g.Year]);
  g.OtherShipsA = others.a;
  g.OtherShipsB = others.b;
  g.ShipsInZoneA[g.Year] = 0;
  g.ShipsInZoneB[g.Year] = 0;
  g.ShipsBought = 0;
  g.ShipsSold = 0;
}

void YearPassed() {
  // The last year is closed by EndOfGame; closing it here would run the game past its end.
  if (GameState.Year < 1 || GameState.Year >= LastYear) return;

  DrawYearPassedText();
  SimulateYear();
  StartNextYear();

  // The fields lie apart, so drawing them after all figures have changed shows the same.
  winmgr::HideMouse();
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::SetColor(2);
  ClearAndWriteField(StatusField::Money);
  ClearAndWriteField(StatusField::Year);
  ClearAndWriteField(StatusField::OtherShipsA);
  ClearAndWriteField(StatusField::OtherShipsB);
  winmgr::ShowMouse();
}

void EndOfGame() {
  SimulateYear();
  FinalAssessment();
}

}  // namespace model
