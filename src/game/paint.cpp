/*
 * Wraps the graph library in small steps for the window painters, placing text and fills relative
 * to a window's corner, and adds two number helpers.
 */
#include "game/paint.h"

#include "model/number_format.h"
#include "platform/graph.h"
#include "winmgr/window_table.h"

namespace game {

void DrawBox(int x1, int y1, int x2, int y2) {
  // Filled first, as the bar covers the outline's pixels too.
  graph::Bar(x1, y1, x2, y2);
  graph::Rectangle(x1, y1, x2, y2);
}

void FillClientArea(int16_t w) {
  // Colour 9 remains the fill afterwards, so painters set their own before the next bar.
  SetSolidFill(9);
  graph::Bar(winmgr::Win.X1[w] + 1, winmgr::Win.Y1[w] + 19, winmgr::Win.X2[w] - 1,
             winmgr::Win.Y2[w] - 1);
}

void SetSolidFill(int color) {
  graph::SetFillStyle(graph::SolidFill, color);
}

void WindowText(int16_t w, int dx, int dy, std::string_view text) {
  graph::OutTextXY(winmgr::Win.X1[w] + dx, winmgr::Win.Y1[w] + dy, text);
}

int32_t RoundToInt(double value) {
  // 2.5 becomes 3 and -2.5 becomes -3; the result must fit 32 bits.
  return static_cast<int32_t>(model::RoundHalfAway(value));
}

int64_t CostOf(int32_t ships, double cost_per_ship) {
  // The cost loses its fraction before multiplying: 3 ships at 10.9 cost 30, not 32.
  return static_cast<int64_t>(ships) * static_cast<int64_t>(cost_per_ship);
}

}  // namespace game
