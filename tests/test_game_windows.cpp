// The painters of the allocation, buy and sell and year result windows.
#include <gtest/gtest.h>

#include "game/charts.h"
#include "game/control_window.h"
#include "game/trade_windows.h"
#include "game/year_result_window.h"
#include "platform/cp866.h"
#include "window_probe.h"

namespace {

using probe::TextAt;

// Each test paints into a fresh screen and game. Expected positions are offsets from a window's
// top-left corner, which X and Y add to the entry for window w in the global window table.
class GameWindows : public testing::Test {
 protected:
  void SetUp() override { probe::FreshScreenAndGame(); }
  // Screen position of an offset inside window w.
  static int X(int16_t w, int dx) { return winmgr::Win.X1[w] + dx; }
  static int Y(int16_t w, int dy) { return winmgr::Win.Y1[w] + dy; }
};

// The outline runs from the tip through points 2 to 7 and back. Colour 13 on 0 must show the
// corners and leave the middle empty; colour 0 on 13 must leave nothing outside the extent. For Up
// with the tip at (300, 170), point 2 is (308, 178) and the extent is 292..308 by 170..186.
TEST_F(GameWindows, ArrowGlyphIsAnOutlineThroughItsSevenPointsWithinItsExtent) {
  struct Case {
    game::ArrowDirection direction;
    int points[6][2];          // points 2..7 from the tip
    int x1, y1, x2, y2;        // extent, from the tip
    int hollow_dx, hollow_dy;  // a point inside the outline
  };
  const Case cases[] = {
      {game::ArrowDirection::Up,
       {{8, 8}, {3, 8}, {3, 16}, {-3, 16}, {-3, 8}, {-8, 8}},
       -8,
       0,
       8,
       16,
       0,
       12},
      {game::ArrowDirection::Down,
       {{8, -8}, {3, -8}, {3, -16}, {-3, -16}, {-3, -8}, {-8, -8}},
       -8,
       -16,
       8,
       0,
       0,
       -12},
      {game::ArrowDirection::Left,
       {{8, -8}, {8, -3}, {23, -3}, {23, 3}, {8, 3}, {8, 8}},
       0,
       -8,
       23,
       8,
       15,
       0},
      {game::ArrowDirection::Right,
       {{-8, -8}, {-8, -3}, {-23, -3}, {-23, 3}, {-8, 3}, {-8, 8}},
       -23,
       -8,
       0,
       8,
       -15,
       0},
  };
  for (const Case& c : cases) {
    probe::FillScreen(0);
    graph::SetColor(13);
    const int tx = 300;
    const int ty = 170;
    game::DrawArrowGlyph(tx, ty, c.direction);
    SCOPED_TRACE(static_cast<int>(c.direction));
    EXPECT_EQ(probe::Pixel(tx, ty), 13);
    for (const auto& p : c.points) EXPECT_EQ(probe::Pixel(tx + p[0], ty + p[1]), 13);
    EXPECT_EQ(probe::Pixel(tx + c.hollow_dx, ty + c.hollow_dy), 0) << "the glyph is not filled";
    // Drawn in 0 on 13, then the extent painted over: any 0 left lies outside it.
    probe::FillScreen(13);
    graph::SetColor(0);
    game::DrawArrowGlyph(tx, ty, c.direction);
    graph::SetFillStyle(graph::SolidFill, 13);
    graph::Bar(tx + c.x1, ty + c.y1, tx + c.x2, ty + c.y2);
    EXPECT_FALSE(probe::AnyPixel(0, 0, 639, 349, 0)) << "the outline leaves its extent";
  }
}

TEST_F(GameWindows, ControlWindowAtTheStartShowsNoShipsAtSeaAndTheWholeFleetInPort) {
  game::DrawControlWindow();
  const int16_t w = 4;
  EXPECT_TRUE(TextAt(X(w, 34), Y(w, 51), " 0", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 230), Y(w, 51), " 0", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 131), Y(w, 136), " 3", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 18), Y(w, 35), platform::Cp866("Зона А"), 1, 8));
  EXPECT_TRUE(TextAt(X(w, 214), Y(w, 35), platform::Cp866("Зона Б"), 1, 8));
  EXPECT_TRUE(TextAt(X(w, 115), Y(w, 120), platform::Cp866(" Порт "), 1, 8));
  EXPECT_EQ(probe::Pixel(X(w, 127), Y(w, 140)), 0) << "port count box";
  EXPECT_EQ(probe::Pixel(X(w, 150), Y(w, 72)), 15) << "shore line";
  EXPECT_EQ(probe::Pixel(X(w, 5), Y(w, 100)), 9) << "background";
}

TEST_F(GameWindows, SelectionFrameSurroundsOnlyTheChosenSea) {
  // Points on each of the three rectangles around zone A's and zone B's sea.
  const int a_frame[3][2] = {{9, 40}, {42, 23}, {77, 50}};
  const int b_frame[3][2] = {{205, 40}, {240, 23}, {273, 50}};
  // The screen is not cleared between the two passes. With zone 2 chosen, zone A's points must be
  // back to 9, so repainting has to wipe the frame left by the first pass.
  for (int16_t zone : {1, 2}) {
    model::GameState.SelectedZone = zone;
    game::DrawControlWindow();
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(probe::Pixel(X(4, a_frame[k][0]), Y(4, a_frame[k][1])), zone == 1 ? 2 : 9);
      EXPECT_EQ(probe::Pixel(X(4, b_frame[k][0]), Y(4, b_frame[k][1])), zone == 2 ? 2 : 9);
    }
  }
}

TEST_F(GameWindows, ControlWindowCountOfThreeDigitsRunsPastItsBoxUnclipped) {
  // Index 1 is the current year of a fresh game. The port gets 150 - 120 = 30, while the 120 takes
  // three character cells where two are usual.
  model::GameState.Ships = 150;
  model::GameState.ShipsInZoneA[1] = 120;
  game::DrawControlWindow();
  EXPECT_TRUE(TextAt(X(4, 34), Y(4, 51), "120", 2));
  EXPECT_TRUE(TextAt(X(4, 131), Y(4, 136), "30", 2, 0));
}

TEST_F(GameWindows, BuyWindowShowsPriceMoneyAndNothingBoughtYet) {
  game::DrawBuyWindow();
  const int16_t w = 5;
  EXPECT_TRUE(TextAt(X(w, 154), Y(w, 27), "  15000", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 154), Y(w, 47), "  15000", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 186), Y(w, 67), "  0", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 154), Y(w, 87), "      0", 2, 0));
  // The label's blank run is where the figure goes: 26 + 16 * 8 = 154, so the seven characters of
  // the price fill columns 16 to 22. Those cells are not blank on the screen, so the label can
  // only be matched by its visible characters.
  EXPECT_TRUE(TextAt(X(w, 26), Y(w, 27), platform::Cp866("Цена корабля -          тыс.руб."), 8));
  EXPECT_TRUE(TextAt(X(w, 26), Y(w, 67), platform::Cp866("Куплено кораблей -    "), 8));
  EXPECT_TRUE(TextAt(X(w, 26), Y(w, 87), platform::Cp866("   Затрачено -          тыс.руб."), 8));
  EXPECT_EQ(probe::Pixel(X(w, 100), Y(w, 112)), 15) << "up arrow tip";
  EXPECT_EQ(probe::Pixel(X(w, 200), Y(w, 128)), 15) << "down arrow tip";
  // Column 90 lies left of the arrow, which spans 92 to 108 around its tip at 100, so this reads
  // the button's own fill.
  EXPECT_EQ(probe::Pixel(X(w, 90), Y(w, 125)), 0) << "inside the up button";
}

// Only ships in neither zone can be sold: 5 - 2 - 1 = 2. The sale price is half the purchase
// price, 15000 / 2 = 7500.
TEST_F(GameWindows, SellWindowShowsHalfThePriceAndOnlyThePortAsSellable) {
  auto& g = model::GameState;
  g.Ships = 5;
  g.ShipsInZoneA[1] = 2;
  g.ShipsInZoneB[1] = 1;
  // Debt is displayed rounded, with halves going away from zero: -2500.5 shows as -2501, where
  // rounding half to even would show -2500.
  g.Money = -2500.5;
  game::DrawSellWindow();
  const int16_t w = 6;
  EXPECT_TRUE(TextAt(X(w, 154), Y(w, 27), "   7500", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 186), Y(w, 47), "  2", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 154), Y(w, 67), "  -2501", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 186), Y(w, 87), "  0", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 154), Y(w, 107), "      0", 2, 0));
  EXPECT_TRUE(TextAt(X(w, 26), Y(w, 47), platform::Cp866("Можно продать    -      корабля."), 8));
  EXPECT_TRUE(TextAt(X(w, 26), Y(w, 107), platform::Cp866("    Получено -          тыс.руб."), 8));
  EXPECT_EQ(probe::Pixel(X(w, 100), Y(w, 132)), 15) << "up arrow tip";
  EXPECT_EQ(probe::Pixel(X(w, 200), Y(w, 148)), 15) << "down arrow tip";
}

struct CellCase {
  int dx, dy;
  const char* text;
};

// Reads the corner of window 7 straight from the window table, since X and Y are protected members
// of the fixture and out of reach for a free function.
void ExpectCells(const CellCase* cells, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    const CellCase& c = cells[k];
    EXPECT_TRUE(TextAt(winmgr::Win.X1[7] + c.dx, winmgr::Win.Y1[7] + c.dy, c.text, 2, 0));
  }
}

// Two of three ships in zone A catching 150 each, none in zone B, one ashore.
void TwoShipsInZoneACatching150() {
  auto& g = model::GameState;
  // With the year at 2 the closed year is 1, so the figures below go in at index 1.
  g.Year = 2;
  g.FleetByYear[1] = 3;
  g.ShipsInZoneA[1] = 2;
  g.CatchPerShipA[1] = 150;
  g.CatchPerShipB[1] = 77;  // a zone without ships shows no catch per ship whatever is stored
  // 2 ships * 150 * 100 per unit of catch.
  g.RevenueByYear[1] = 30000;
}

TEST_F(GameWindows, YearResultRowsOfTheClosedYear) {
  TwoShipsInZoneACatching150();
  game::DrawYearResultWindow();
  // Zone A earns 30000 and shows 15000, which is a charge of 7500 for each of its two ships; the
  // ship ashore costs 5500. The bottom row adds up: 15000 + 0 - 5500 = 9500. Catch per ship has no
  // total, hence the dashes.
  const CellCase cells[] = {
      {75, 52, "  2"},  {154, 52, "   150"},  {270, 52, "    300"},  {338, 51, "  15000"},
      {75, 72, "  0"},  {154, 72, "     0"},  {270, 72, "      0"},  {338, 71, "      0"},
      {75, 92, "  1"},  {154, 92, "     0"},  {270, 92, "      0"},  {338, 91, "  -5500"},
      {75, 112, "  3"}, {154, 112, "------"}, {270, 112, "    300"}, {338, 112, "   9500"},
  };
  ExpectCells(cells, std::size(cells));
  EXPECT_TRUE(TextAt(X(7, 7), Y(7, 52), platform::Cp866("Зона А"), 15, 0));
  EXPECT_TRUE(TextAt(X(7, 122), Y(7, 32), platform::Cp866("Рыбы на корабль"), 15, 0));
}

TEST_F(GameWindows, YearResultNegativeAndFractionalFigures) {
  auto& g = model::GameState;
  g.Year = 5;
  g.FleetByYear[4] = 4;
  g.ShipsInZoneA[4] = 1;
  g.ShipsInZoneB[4] = 3;
  g.CatchPerShipA[4] = 10.5;
  g.CatchPerShipB[4] = 20.25;
  g.RevenueByYear[4] = 100 * (10.5 + 3 * 20.25);
  game::DrawYearResultWindow();
  // Totals are rounded from the exact sums, not added from rounded rows: 10.5 shows as 11 and
  // 60.75 as 61, but the total 71.25 shows as 71. Money in zone B is 6075 - 3 * 10000 = -23925, so
  // a ship there is charged 10000.
  const CellCase cells[] = {
      {154, 52, "    11"},   {270, 52, "     11"},  {338, 51, "  -6450"}, {154, 72, "    20"},
      {270, 72, "     61"},  {338, 71, " -23925"},  {75, 92, "  0"},      {338, 91, "      0"},
      {270, 112, "     71"}, {338, 112, " -30375"},
  };
  ExpectCells(cells, std::size(cells));
}

TEST_F(GameWindows, YearResultInTheFirstYearIsTheEmptyTable) {
  game::DrawYearResultWindow();
  // Colour 2 is the colour of the figures, so none may appear in the table area while no year has
  // closed; headings and grid are still drawn.
  EXPECT_FALSE(probe::AnyPixel(X(7, 6), Y(7, 26), X(7, 399), Y(7, 124), 2));
  EXPECT_TRUE(TextAt(X(7, 59), Y(7, 32), platform::Cp866("Корабли"), 15, 0));
  EXPECT_TRUE(TextAt(X(7, 11), Y(7, 112), platform::Cp866("Всего"), 15, 0));
  EXPECT_EQ(probe::Pixel(X(7, 56), Y(7, 100)), 8) << "grid column";
  EXPECT_EQ(probe::Pixel(X(7, 200), Y(7, 85)), 8) << "grid row";
}

// Every painter keeps to its window's client area and draws the same picture wherever the
// window has been moved.
TEST_F(GameWindows, PaintersFollowTheirFrameAndStayInsideIt) {
  struct Case {
    int16_t window;
    void (*paint)();
  };
  const Case cases[] = {
      {2, game::DrawCapitalWindow}, {3, game::DrawChartsWindow}, {4, game::DrawControlWindow},
      {5, game::DrawBuyWindow},     {6, game::DrawSellWindow},   {7, game::DrawYearResultWindow},
  };
  TwoShipsInZoneACatching150();
  auto& g = model::GameState;
  g.MoneyByYear[1] = 24500;
  g.ShipsInZoneA[2] = 1;
  g.ShipsSold = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    const probe::Frame start = probe::StartFrame(c.window);
    // Both corners move by the same amount, so the window keeps its size and the two captures can
    // be compared.
    const probe::Frame moved = {
        static_cast<int16_t>(start.x1 - 16), static_cast<int16_t>(start.y1 + 37),
        static_cast<int16_t>(start.x2 - 16), static_cast<int16_t>(start.y2 + 37)};
    probe::FillScreen(6);
    probe::SetFrame(c.window, start);
    c.paint();
    EXPECT_EQ(probe::StrayPixel(c.window, 6), "");
    const auto before = probe::Capture(start.x1, start.y1, start.x2, start.y2);
    // Clears the first picture away, as its remains outside the moved frame would count as stray
    // pixels.
    probe::FillScreen(6);
    probe::SetFrame(c.window, moved);
    c.paint();
    EXPECT_EQ(probe::StrayPixel(c.window, 6), "");
    EXPECT_EQ(probe::Capture(moved.x1, moved.y1, moved.x2, moved.y2), before);
    probe::SetFrame(c.window, start);
  }
}

}  // namespace
