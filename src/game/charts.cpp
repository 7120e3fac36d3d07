/*
 * Draws bar charts of the closed years in two windows. Each window function clears its client
 * area, copies the closed years out of GameState into arrays indexed from 1, and passes them to
 * helpers that scale the bars to the largest value and, where values can fall below zero, to the
 * smallest as well. Pen turns offsets within a window into screen positions. Drawing colour and
 * fill style are shared state of the graph library, so each step depends on what the previous one
 * left set.
 */
#include "game/charts.h"

#include "game/paint.h"
#include "model/game_state.h"
#include "model/number_format.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "winmgr/window_table.h"

namespace game {
namespace {

using Series = double[16];  // entries 1..15, one per year

// Closed years shown; the axis has room for 15.
int ClosedYears() {
  // Year is the year in progress: Year 1 gives no bars and Year 16 gives 15. The clamp also keeps
  // every loop over 1..n inside the 16 entries of a Series.
  const int n = model::GameState.Year - 1;
  return n < 0 ? 0 : (n > 15 ? 15 : n);
}

// Drawing at offsets from the top-left corner of one window.
struct Pen {
  // Only the window number is held; X and Y look the corner up in the window table at each call.
  int16_t w;
  void Line(int dx1, int dy1, int dx2, int dy2) const {
    graph::Line(X(dx1), Y(dy1), X(dx2), Y(dy2));
  }
  void Bar(int dx1, int dy1, int dx2, int dy2) const { graph::Bar(X(dx1), Y(dy1), X(dx2), Y(dy2)); }
  void Box(int dx1, int dy1, int dx2, int dy2) const { DrawBox(X(dx1), Y(dy1), X(dx2), Y(dy2)); }
  void Text(int dx, int dy, std::string_view text) const { WindowText(w, dx, dy, text); }
  int X(int dx) const { return winmgr::Win.X1[w] + dx; }
  int Y(int dy) const { return winmgr::Win.Y1[w] + dy; }
};

std::string Trimmed(double value, int width) {
  std::string text = model::FormatReal(value, width);
  DropLeadingBlanks(text);
  return text;
}

// ---- window 3 ----

struct Panel {
  // Offset of the top edge of a box 50 pixels high; the bars stand on top + 49.
  int top;
  const char* title;
  int title_dx;
  int bar_color;
  // Borrowed, indexed from 1: the caller's array must outlive the panel.
  const double* values;
};

void DrawPanelGrid(const Pen& pen, int top) {
  graph::SetColor(9);
  for (int j = 1; j <= 9; ++j) pen.Line(21, top + 5 * j, 250, top + 5 * j);
}

void DrawPanelFrame(const Pen& pen, const Panel& p) {
  graph::SetColor(15);
  SetSolidFill(0);
  pen.Box(20, p.top, 251, p.top + 50);
  // The tick of year i shares its centre with the bar: for i = 1 the tick is at 33 and the bar
  // runs from 29 to 37.
  for (int i = 1; i <= 15; ++i) pen.Line(18 + 15 * i, p.top + 50, 18 + 15 * i, p.top + 52);
}

// Fleet and catch never go below zero: bars rise from the base line, the largest 48 high.
void DrawPlainPanel(const Pen& pen, const Panel& p, int n) {
  // The frame fills its box, so it has to come before the grid and the bars.
  DrawPanelFrame(pen, p);
  DrawPanelGrid(pen, p.top);
  graph::SetColor(8);
  pen.Text(p.title_dx, p.top - 10, platform::Cp866(p.title));
  pen.Text(5, p.top + 47, "0");
  if (n <= 0) return;
  // Starting above zero keeps the division below defined when every value is zero.
  double max = 0.01;
  for (int i = 1; i <= n; ++i) {
    if (p.values[i] > max) max = p.values[i];
  }
  pen.Text(5, p.top - 8, Trimmed(max, 9));
  SetSolidFill(p.bar_color);
  const int base = p.top + 49;
  for (int i = 1; i <= n; ++i) {
    // With max 20, a value of 10 gives 48 * 10 / 20 = 24, so the bar reaches from top + 49 up to
    // top + 25.
    pen.Bar(14 + 15 * i, base, 22 + 15 * i, base - RoundToInt(48 * p.values[i] / max));
  }
}

// The rows here are fixed numbers for a panel at top 172 (base 221 is top + 49), so moving the
// panel means changing them too.
void DrawProfitPanel(const Pen& pen, const Panel& p, int n) {
  DrawPanelFrame(pen, p);
  graph::SetColor(8);
  pen.Text(p.title_dx, p.top - 10, platform::Cp866(p.title));
  pen.Text(89, 225, "5");
  pen.Text(160, 225, "10");
  pen.Text(235, 225, "15");

  if (n <= 0) {
    pen.Text(5, 219, "0");
    DrawPanelGrid(pen, p.top);
    return;
  }
  const double* profit = p.values;
  double max = 0.01;
  // Starting from exactly 0 makes the later test min == 0 mean that no year closed with a loss.
  double min = 0;
  for (int i = 1; i <= n; ++i) {
    if (profit[i] > max) max = profit[i];
    if (profit[i] < min) min = profit[i];
  }
  SetSolidFill(p.bar_color);
  if (min == 0) {
    DrawPanelGrid(pen, p.top);
    graph::SetColor(8);
    pen.Text(5, 164, Trimmed(max, 9));
    pen.Text(5, 219, "0");
    for (int i = 1; i <= n; ++i) {
      pen.Bar(14 + 15 * i, 221, 22 + 15 * i, 221 - RoundToInt(48 * profit[i] / max));
    }
    return;
  }
  graph::SetColor(8);
  pen.Text(5, 164, Trimmed(max, 9));
  pen.Text(5, 225, Trimmed(min, 7));
  // max >= 0.01 and min < 0, so the zero line lies inside the box.
  const int z = RoundToInt(-min * 48 / (max - min));
  // z is the height of the zero line above the base: max 30 and min -10 give 10 * 48 / 40 = 12, so
  // the line lies at row 209 with 36 rows left for profits.
  graph::SetColor(15);
  pen.Line(20, 221 - z, 251, 221 - z);
  // Near the top or the bottom the "0" would run into the scale labels.
  if (z > 5 && z < 43) {
    graph::SetColor(8);
    pen.Text(5, 217 - z, "0");
  }
  for (int i = 1; i <= n; ++i) {
    if (profit[i] >= 0) {
      // Bars start one row off the zero line. With z = 12 and max 30, a profit of 15 rises from
      // row 208 to 209 - 18 = 191; with min -10, a loss of 5 hangs from row 210 to 209 + 6 = 215.
      pen.Bar(14 + 15 * i, 220 - z, 22 + 15 * i, 221 - z - RoundToInt((48 - z) * profit[i] / max));
    } else {
      pen.Bar(14 + 15 * i, 222 - z, 22 + 15 * i, 221 - z + RoundToInt(z * profit[i] / min));
    }
  }
}

// ---- window 2 ----

void DrawCapitalBars(const Pen& pen, const Series& capital, int n) {
  // Taken from the first year, not from 0, so that a history of debts alone leaves max negative
  // and is recognised below. Needs n >= 1, which DrawCapitalWindow ensures.
  double max = capital[1];
  double min = 0;
  for (int i = 1; i <= n; ++i) {
    if (capital[i] > max) max = capital[i];
    if (capital[i] < min) min = capital[i];
  }
  SetSolidFill(2);
  if (min == 0) {
    for (int j = 1; j <= 9; ++j) {
      graph::SetColor(9);
      pen.Line(61, 32 + 17 * j, 290, 32 + 17 * j);
      graph::SetColor(8);
      // Lines count down from the top and labels up from the base; they meet because the box is 10
      // * 17 high. With max 500, j = 3 writes 150 at row 147, beside the line at row 151.
      pen.Text(3, 198 - 17 * j, model::FormatReal(j * (max / 10), 7));
    }
    graph::SetColor(8);
    pen.Text(3, 28, model::FormatReal(max, 7));
    pen.Text(49, 195, "0");
    for (int i = 1; i <= n; ++i) {
      // A history of zero capital has no scale: every bar stays on the base line.
      const int h = max > 0 ? RoundToInt(168 * capital[i] / max) : 0;
      pen.Bar(53 + 15 * i, 201, 63 + 15 * i, 201 - h);
    }
    return;
  }
  // With no capital above zero the scale ends at zero: the zero line is the top of the box and
  // the bars hang from it, the largest debt reaching the base. This also keeps the scale
  // defined when every capital is the same negative value.
  if (max < 0) max = 0;
  graph::SetColor(8);
  pen.Text(3, 28, model::FormatReal(max, 7));
  pen.Text(3, 195, model::FormatReal(min, 7));
  const int z = RoundToInt(-min * 168 / (max - min));
  graph::SetColor(15);
  pen.Line(60, 201 - z, 291, 201 - z);
  // At z = 168, the case of debts alone, the top label already shows the zero of the scale.
  if (z > 5 && z < 163) {
    graph::SetColor(8);
    pen.Text(49, 197 - z, "0");
  }
  for (int i = 1; i <= n; ++i) {
    if (capital[i] >= 0) {
      // max can be 0 here when some years have zero capital and the rest are debts; such a year
      // gets height 0 instead of a division by zero.
      const int h = max > 0 ? RoundToInt((168 - z) * capital[i] / max) : 0;
      pen.Bar(53 + 15 * i, 200 - z, 63 + 15 * i, 201 - z - h);
    } else {
      // min is below zero in this branch, so the quotient is positive. With max 60 and min -24, z
      // is 48, and a capital of -12 hangs 24 rows below the zero line.
      pen.Bar(53 + 15 * i, 202 - z, 63 + 15 * i, 201 - z + RoundToInt(z * capital[i] / min));
    }
  }
}

}  // namespace

void DropLeadingBlanks(std::string& text) {
  std::string::size_type blanks = 0;
  for (char c : text) {
    if (c == ' ') ++blanks;
  }
  text.erase(0, blanks);
}

void DrawChartsWindow() {
  const auto& g = model::GameState;
  const int n = ClosedYears();
  Series ships = {};
  Series fish = {};
  Series profit = {};
  for (int i = 1; i <= n; ++i) {
    ships[i] = g.FleetByYear[i];
    fish[i] = model::YearCatch(i);
    profit[i] = model::YearProfit(i);
  }
  const Pen pen{kChartsWindow};
  FillClientArea(kChartsWindow);
  SetSolidFill(0);
  graph::SetColor(15);
  DrawPlainPanel(pen, {32, "Корабли", 195, 13, ships}, n);
  DrawPlainPanel(pen, {102, "Пойманная рыба", 139, 8, fish}, n);
  DrawProfitPanel(pen, {172, "Прибыль", 195, 11, profit}, n);
}

void DrawCapitalWindow() {
  const auto& g = model::GameState;
  const int n = ClosedYears();
  Series capital = {};
  // Today's ship price is applied to every past year, so a price change rescales the whole
  // history. Ten ships at a price of 300 with 500 in money give 10 * 0.5 * 300 + 500 = 2000.
  for (int i = 1; i <= n; ++i) capital[i] = g.FleetByYear[i] * 0.5 * g.ShipPrice + g.MoneyByYear[i];

  const Pen pen{kCapitalWindow};
  FillClientArea(kCapitalWindow);
  graph::SetColor(15);
  SetSolidFill(0);
  pen.Box(60, 32, 291, 202);
  for (int i = 1; i <= 15; ++i) pen.Line(58 + 15 * i, 202, 58 + 15 * i, 205);
  graph::SetColor(8);
  pen.Text(129, 207, "5");
  pen.Text(200, 207, "10");
  pen.Text(275, 207, "15");

  // The empty grid is drawn here because DrawCapitalBars reads the first year unconditionally.
  if (n <= 0) {
    graph::SetColor(9);
    for (int j = 1; j <= 9; ++j) pen.Line(61, 32 + 17 * j, 290, 32 + 17 * j);
    graph::SetColor(8);
    pen.Text(49, 195, "0");
    return;
  }
  DrawCapitalBars(pen, capital, n);
}

}  // namespace game
