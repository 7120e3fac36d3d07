// The yearly charts of windows 3 (fleet, catch, profit) and 2 (capital).
#include <gtest/gtest.h>

#include <string>

#include "game/charts.h"
#include "window_probe.h"

namespace {

using probe::TextAt;

constexpr int16_t kCharts = 3;
constexpr int16_t kCapital = 2;
// Top rows of the fleet, catch and profit boxes, as offsets inside window 3. A full-height bar
// fills rows top + 1 to top + 49, so a full profit bar spans 173 to 221.
constexpr int kPanelTop[3] = {32, 102, 172};
constexpr int kBarColor[3] = {13, 8, 11};

int X(int16_t w, int dx) {
  return winmgr::Win.X1[w] + dx;
}
int Y(int16_t w, int dy) {
  return winmgr::Win.Y1[w] + dy;
}
int PixelAt(int16_t w, int dx, int dy) {
  return probe::Pixel(X(w, dx), Y(w, dy));
}

// "FROM-TO", appended piecewise: GCC 12 -O3 warns falsely (-Wrestrict) on "literal" + string.
std::string Span(int from, int to) {
  std::string s = std::to_string(from);
  s += '-';
  s += std::to_string(to);
  return s;
}

// The rows that the bar of year i covers in the column at its middle, inside [from, to].
std::string BarRows(int16_t w, int bar_dx, int color, int from, int to) {
  std::string rows;
  int start = -1;
  // The loop runs one row past the range; there on is false without reading a pixel, which closes
  // a run that reaches the last row. A bar broken by another colour comes out as several spans,
  // and a missing bar as an empty string.
  for (int dy = from; dy <= to + 1; ++dy) {
    const bool on = dy <= to && PixelAt(w, bar_dx, dy) == color;
    if (on && start < 0) start = dy;
    if (!on && start >= 0) {
      if (!rows.empty()) rows += ' ';
      rows += Span(start, dy - 1);
      start = -1;
    }
  }
  return rows;
}

// The middle column moves 15 to the right with each year: 33 for year 1, 48 for year 2. The scan
// includes rows top and top + 50, so a bar that overran its 49 rows would show.
std::string ChartsBar(int panel, int year) {
  const int top = kPanelTop[panel];
  return BarRows(kCharts, 18 + 15 * year, kBarColor[panel], top, top + 50);
}
std::string CapitalBar(int year) {
  return BarRows(kCapital, 58 + 15 * year, 2, 32, 202);
}

// A closed year whose profit is p: with no fleet the profit is the revenue.
void ProfitOfYear(int year, double p) {
  model::GameState.RevenueByYear[year] = p;
}

class Charts : public testing::Test {
 protected:
  void SetUp() override { probe::FreshScreenAndGame(); }
};

TEST(DropLeadingBlanks, DeletesAsManyLeadingCharactersAsThereAreBlanks) {
  // Blanks are counted anywhere in the text, and that many characters go from the front. "1 2 3"
  // holds two blanks, so "1 " is dropped and "2 3" stays. When the blanks are all in front, this
  // is a plain trim.
  const std::pair<std::string, std::string> cases[] = {
      {"     9500", "9500"}, {"-1234567", "-1234567"}, {"  -5", "-5"}, {"", ""},
      {"   ", ""},           {"1 2 3", "2 3"},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    game::DropLeadingBlanks(text);
    EXPECT_EQ(text, out) << '"' << in << '"';
  }
}

TEST_F(Charts, FirstYearShowsEmptyAxesWithTheirLabels) {
  game::DrawChartsWindow();
  for (int panel = 0; panel < 3; ++panel) {
    const int top = kPanelTop[panel];
    SCOPED_TRACE(top);
    EXPECT_EQ(PixelAt(kCharts, 100, top + 25), 9) << "grid line";
    EXPECT_EQ(PixelAt(kCharts, 100, top + 27), 0) << "between grid lines";
    EXPECT_EQ(PixelAt(kCharts, 18 + 15 * 15, top + 52), 15) << "tick of year 15";
    EXPECT_EQ(ChartsBar(panel, 1), "");
    EXPECT_FALSE(
        probe::AnyPixel(X(kCharts, 5), Y(kCharts, top - 8), X(kCharts, 19), Y(kCharts, top - 1), 8))
        << "no maximum label";
  }
  EXPECT_TRUE(TextAt(X(kCharts, 5), Y(kCharts, 79), "0", 8, 9));
  EXPECT_TRUE(TextAt(X(kCharts, 5), Y(kCharts, 149), "0", 8, 9));
  EXPECT_TRUE(TextAt(X(kCharts, 5), Y(kCharts, 219), "0", 8, 9));
  // The year numbers are centred on the bars: year 5 has its middle at 18 + 75 = 93, so its 8
  // pixel digit starts at 89, and the 16 pixel "10" starts at 168 - 8 = 160.
  EXPECT_TRUE(TextAt(X(kCharts, 89), Y(kCharts, 225), "5", 8, 9));
  EXPECT_TRUE(TextAt(X(kCharts, 160), Y(kCharts, 225), "10", 8, 9));
  EXPECT_TRUE(TextAt(X(kCharts, 235), Y(kCharts, 225), "15", 8, 9));

  game::DrawCapitalWindow();
  EXPECT_EQ(PixelAt(kCapital, 100, 32 + 17 * 5), 9) << "grid line";
  EXPECT_EQ(CapitalBar(1), "");
  EXPECT_TRUE(TextAt(X(kCapital, 49), Y(kCapital, 195), "0", 8, 9));
  EXPECT_TRUE(TextAt(X(kCapital, 200), Y(kCapital, 207), "10", 8, 9));
  EXPECT_FALSE(
      probe::AnyPixel(X(kCapital, 3), Y(kCapital, 28), X(kCapital, 58), Y(kCapital, 35), 8))
      << "no maximum label";
}

TEST_F(Charts, SeriesOfZerosKeepATinyMaximumAndOneRowBars) {
  auto& g = model::GameState;
  // Year is the running year, so 2 means that only year 1 is closed and has a bar.
  g.Year = 2;
  g.FleetByYear[1] = 0;
  game::DrawChartsWindow();
  for (int panel = 0; panel < 3; ++panel) {
    const int top = kPanelTop[panel];
    SCOPED_TRACE(top);
    // A value of zero still gets the lowest row of the box, which tells a closed year with nothing
    // to show from a year not yet closed.
    EXPECT_EQ(ChartsBar(panel, 1), std::to_string(top + 49) + "-" + std::to_string(top + 49));
    EXPECT_TRUE(TextAt(X(kCharts, 5), Y(kCharts, top - 8), "0", 8, 9)) << "maximum label";
  }
  // No money and no ships: the capital chart has no scale, and says 0 throughout.
  game::DrawCapitalWindow();
  EXPECT_EQ(CapitalBar(1), "201-201");
  EXPECT_TRUE(TextAt(X(kCapital, 3), Y(kCapital, 28), "      0", 8, 9));
  EXPECT_TRUE(TextAt(X(kCapital, 3), Y(kCapital, 198 - 17), "      0", 8, 9));
}

TEST_F(Charts, OneClosedYearGivesFullHeightBarsAndTheirScale) {
  auto& g = model::GameState;
  g.Year = 2;
  g.FleetByYear[1] = 3;
  // The catch is ships times catch per ship, 2 * 150 = 300. The profit of 9500 expected below
  // means that 20500 of costs come off the revenue of 30000.
  g.ShipsInZoneA[1] = 2;
  g.CatchPerShipA[1] = 150;
  g.RevenueByYear[1] = 30000;
  g.MoneyByYear[1] = 24500;
  game::DrawChartsWindow();
  const char* max_label[3] = {"3", "300", "9500"};
  for (int panel = 0; panel < 3; ++panel) {
    const int top = kPanelTop[panel];
    SCOPED_TRACE(top);
    EXPECT_EQ(ChartsBar(panel, 1), std::to_string(top + 1) + "-" + std::to_string(top + 49));
    EXPECT_EQ(PixelAt(kCharts, 18 + 15, top), 15) << "box outline above the bar";
    EXPECT_EQ(PixelAt(kCharts, 14 + 15, top + 22), kBarColor[panel]) << "bar's left edge";
    EXPECT_EQ(PixelAt(kCharts, 22 + 15, top + 22), kBarColor[panel]) << "bar's right edge";
    EXPECT_EQ(PixelAt(kCharts, 23 + 15, top + 22), 0);
    EXPECT_TRUE(TextAt(X(kCharts, 5), Y(kCharts, top - 8), max_label[panel], 8, 9));
    EXPECT_EQ(ChartsBar(panel, 2), "");
    EXPECT_EQ(PixelAt(kCharts, 100, top + 25), 9) << "grid line";
  }

  // Capital: 3 ships at half of 15000 and 24500 in money.
  game::DrawCapitalWindow();
  EXPECT_EQ(CapitalBar(1), "33-201");
  EXPECT_EQ(PixelAt(kCapital, 53 + 15, 110), 2);
  EXPECT_EQ(PixelAt(kCapital, 63 + 15, 110), 2);
  EXPECT_EQ(PixelAt(kCapital, 64 + 15, 110), 0);
  // The ships' 22500 and the money make 47000 at the top. Ten steps of 17 rows divide the scale,
  // so each step is worth 4700 and the ninth label reads 42300.
  EXPECT_TRUE(TextAt(X(kCapital, 3), Y(kCapital, 28), "  47000", 8, 9));
  EXPECT_TRUE(TextAt(X(kCapital, 3), Y(kCapital, 198 - 17), "   4700", 8, 9));
  EXPECT_TRUE(TextAt(X(kCapital, 3), Y(kCapital, 198 - 17 * 9), "  42300", 8, 9));
  EXPECT_EQ(PixelAt(kCapital, 100, 32 + 17 * 9), 9) << "grid line";

  // Each ship now counts 2500, so year 1 comes to 3 * 2500 + 24500 = 32000, although it was closed
  // at the old price.
  g.ShipPrice = 5000;  // the whole history is revalued at the current price
  game::DrawCapitalWindow();
  EXPECT_TRUE(TextAt(X(kCapital, 3), Y(kCapital, 28), "  32000", 8, 9));
}

// A loss lifts the zero line by z = Round(-min * 48 / (max - min)) above the base line 221;
// the "0" beside it is left out near the scale labels.
TEST_F(Charts, ProfitLossMovesTheZeroLine) {
  struct Case {
    double loss;
    int z;
    bool zero_label;
  };
  // With a maximum of 9500, a loss of 500 gives 500 * 48 / 10000 = 2.4, so z is 2. The losses 1105
  // and 1400 (z 5 and 6) and 66500 and 81700 (z 42 and 43) stand on both sides of the limits: the
  // "0" is drawn for z from 6 to 42.
  const Case cases[] = {
      {9500, 24, true},  {500, 2, false},    {1105, 5, false},   {1400, 6, true},
      {66500, 42, true}, {81700, 43, false}, {95000, 44, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loss);
    probe::FreshScreenAndGame();
    auto& g = model::GameState;
    g.Year = 3;
    g.FleetByYear[1] = 0;
    ProfitOfYear(1, 9500);
    ProfitOfYear(2, -c.loss);
    game::DrawChartsWindow();
    const int zero = 221 - c.z;
    EXPECT_EQ(PixelAt(kCharts, 150, zero), 15) << "zero line";
    // Colour 9 is also the paper behind the labels, so the searched area begins to the right of
    // the "0" in columns 5 to 12 and below the maximum label.
    EXPECT_FALSE(
        probe::AnyPixel(X(kCharts, 21), Y(kCharts, 173), X(kCharts, 250), Y(kCharts, 221), 9))
        << "no grid lines";
    // For a loss of 9500 the zero line is at 221 - 24 = 197, giving 173-196 for the profit and
    // 198-221 for the loss; neither bar covers the line itself.
    EXPECT_EQ(ChartsBar(2, 1), Span(173, zero - 1)) << "the profit rises to the top";
    EXPECT_EQ(ChartsBar(2, 2), Span(zero + 1, 221)) << "the loss hangs to the base";
    EXPECT_TRUE(TextAt(X(kCharts, 5), Y(kCharts, 164), "9500", 8, 9));
    EXPECT_TRUE(TextAt(X(kCharts, 5), Y(kCharts, 225),
                       std::string("-").append(std::to_string(int(c.loss))), 8, 9));
    if (c.zero_label) {
      EXPECT_TRUE(TextAt(X(kCharts, 5), Y(kCharts, 217 - c.z), "0", 8, 9));
    } else {
      EXPECT_FALSE(
          probe::AnyPixel(X(kCharts, 5), Y(kCharts, 172), X(kCharts, 12), Y(kCharts, 222), 8));
    }
  }
}

TEST_F(Charts, NegativeCapitalMovesTheZeroLine) {
  struct Case {
    double debt;
    int z;
    bool zero_label;
  };
  // Here z is Round(debt * 168 / (10000 + debt)), so a debt of 10000 gives 84. The debts 307 and
  // 370 give 5 and 6, and 270000 and 326000 give 162 and 163, the two sides of each limit for the
  // "0".
  const Case cases[] = {
      {10000, 84, true}, {307, 5, false}, {370, 6, true}, {270000, 162, true}, {326000, 163, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debt);
    probe::FreshScreenAndGame();
    auto& g = model::GameState;
    g.Year = 3;
    g.FleetByYear[1] = g.FleetByYear[2] = 0;
    g.MoneyByYear[1] = 10000;
    g.MoneyByYear[2] = -c.debt;
    game::DrawCapitalWindow();
    const int zero = 201 - c.z;
    EXPECT_EQ(PixelAt(kCapital, 150, zero), 15) << "zero line";
    EXPECT_EQ(CapitalBar(1), Span(33, zero - 1));
    EXPECT_EQ(CapitalBar(2), Span(zero + 1, 201));
    EXPECT_FALSE(probe::AnyPixel(X(kCapital, 61), Y(kCapital, 32 + 17), X(kCapital, 290),
                                 Y(kCapital, 32 + 17), 9))
        << "no grid lines";
    if (c.zero_label) {
      // Near the thresholds the "0" still touches a scale label.
      EXPECT_TRUE(TextAt(X(kCapital, 49), Y(kCapital, 197 - c.z), "0", 8, probe::kAnyPaper));
    } else {
      // Rows 36 to 194 leave out the top and bottom scale labels, which share these columns and
      // the ink colour.
      EXPECT_FALSE(
          probe::AnyPixel(X(kCapital, 49), Y(kCapital, 36), X(kCapital, 56), Y(kCapital, 194), 8));
    }
  }
}

// Capital that never rises above zero has no scale of its own: the chart counts from zero at
// the top of the box down to the largest debt at the base.
TEST_F(Charts, CapitalThatNeverRisesAboveZeroHangsFromTheTop) {
  struct Case {
    const char* what;
    double money[3];  // years 1 and 2; 0 years means one closed year
    int16_t year;
    const char* bar1;
    const char* bar2;
    const char* min_label;
  };
  // The 168 rows from 34 to 201 stand for the largest debt, so 1000 out of 3000 takes 56 of them,
  // 34 to 89. Capital of exactly zero shows as rows 32 and 33, over the zero line. In the first
  // case year 2 is not closed and has no bar.
  const Case cases[] = {
      {"one negative year", {0, -4000, 0}, 2, "34-201", "", "  -4000"},
      {"all negative and equal", {0, -1000, -1000}, 3, "34-201", "34-201", "  -1000"},
      {"all negative", {0, -1000, -3000}, 3, "34-89", "34-201", "  -3000"},
      {"zero then negative", {0, 0, -3000}, 3, "32-33", "34-201", "  -3000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probe::FreshScreenAndGame();
    auto& g = model::GameState;
    g.Year = c.year;
    g.FleetByYear[1] = 0;
    g.MoneyByYear[1] = c.money[1];
    g.MoneyByYear[2] = c.money[2];
    // The fill must come after the fresh start and before the drawing, so that a pixel changed
    // outside the window stands out against colour 6.
    probe::FillScreen(6);
    game::DrawCapitalWindow();
    EXPECT_EQ(probe::StrayPixel(kCapital, 6), "");
    EXPECT_EQ(PixelAt(kCapital, 150, 33), 15) << "zero line at the top";
    EXPECT_EQ(CapitalBar(1), c.bar1);
    EXPECT_EQ(CapitalBar(2), c.bar2);
    EXPECT_TRUE(TextAt(X(kCapital, 3), Y(kCapital, 28), "      0", 8, 9));
    EXPECT_TRUE(TextAt(X(kCapital, 3), Y(kCapital, 195), c.min_label, 8, 9));
  }
}

}  // namespace
