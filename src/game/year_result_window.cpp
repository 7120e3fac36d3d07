#include "game/year_result_window.h"

#include "game/paint.h"
#include "model/game_state.h"
#include "model/number_format.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "winmgr/window_table.h"

namespace game {
namespace {

constexpr int16_t w = kYearResultWindow;

int X(int dx) {
  return winmgr::Win.X1[w] + dx;
}
int Y(int dy) {
  return winmgr::Win.Y1[w] + dy;
}

struct Label {
  const char* text;
  int dx, dy;
};

// One zone's row: ships, fish per ship (a fixed zero without ships), catch, profit.
void DrawZoneRow(int dy, int32_t ships, double per_ship, double cost_per_ship) {
  WindowText(w, 75, dy, model::FormatInt(ships, 3));
  WindowText(w, 154, dy, ships <= 0 ? std::string("     0") : model::FormatReal(per_ship, 6));
  WindowText(w, 270, dy, model::FormatReal(ships * per_ship, 7));
  const double profit =
      ships * per_ship * model::FishValue - static_cast<double>(CostOf(ships, cost_per_ship));
  // The profit column of the zone rows sits one pixel higher than the rest of the row.
  WindowText(w, 338, dy - 1, model::FormatReal(profit, 7));
}

}  // namespace

void DrawYearResultWindow() {
  const auto& g = model::GameState;
  FillClientArea(w);

  graph::SetColor(8);
  SetSolidFill(0);
  DrawBox(X(5), Y(25), X(400), Y(125));
  for (int dy = 45; dy <= 105; dy += 20) graph::Line(X(5), Y(dy), X(400), Y(dy));
  for (int dx : {56, 119, 247, 335}) graph::Line(X(dx), Y(25), X(dx), Y(125));

  graph::SetColor(15);
  constexpr Label kLabels[] = {
      {"Зона А", 7, 52},       {"Зона Б", 7, 72},    {"Берег", 11, 92},
      {"Всего", 11, 112},      {"Корабли", 59, 32},  {"Рыбы на корабль", 122, 32},
      {"Всего рыбы", 250, 32}, {"Прибыль", 338, 32},
  };
  for (const Label& label : kLabels) WindowText(w, label.dx, label.dy, platform::Cp866(label.text));

  // Before the first year is closed the table stays empty; k indexes the closed years 1..15.
  if (g.Year <= 1 || g.Year > 16) return;
  const int k = g.Year - 1;
  const int32_t a = g.ShipsInZoneA[k];
  const int32_t b = g.ShipsInZoneB[k];
  const int32_t s = g.FleetByYear[k] - a - b;

  graph::SetColor(2);
  DrawZoneRow(52, a, g.CatchPerShipA[k], model::CostInZoneA);
  DrawZoneRow(72, b, g.CatchPerShipB[k], model::CostInZoneB);

  WindowText(w, 75, 92, model::FormatInt(s, 3));
  WindowText(w, 154, 92, "     0");
  WindowText(w, 270, 92, "      0");
  WindowText(w, 338, 91, model::FormatInt(-CostOf(s, model::CostInPort), 7));

  WindowText(w, 75, 112, model::FormatInt(g.FleetByYear[k], 3));
  WindowText(w, 154, 112, "------");
  WindowText(w, 270, 112, model::FormatReal(model::YearCatch(k), 7));
  WindowText(w, 338, 112, model::FormatReal(model::YearProfit(k), 7));
}

}  // namespace game
