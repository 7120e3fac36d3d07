// The final page: classes and verdicts, the result lines, the charts, the wait and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/final_page.h"
#include "model/assessment.h"
#include "model/game_state.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "resources/font.h"
#include "winmgr/mouse.h"

namespace {

using model::CapitalClass;
using model::GameState;
using model::PopulationClass;

// Each limit is tried at its exact value and a hundredth below it, so a comparison changed from >=
// to > fails here.
TEST(Assessment, CapitalClassBoundariesBelongToTheHigherClass) {
  const std::pair<double, CapitalClass> cases[] = {
      {320000, CapitalClass::VeryHigh},    {1e9, CapitalClass::VeryHigh},
      {319999.99, CapitalClass::High},     {270000, CapitalClass::High},
      {269999.99, CapitalClass::Small},    {60000, CapitalClass::Small},
      {59999.99, CapitalClass::VerySmall}, {-250000, CapitalClass::VerySmall},
  };
  for (const auto& [capital, klass] : cases) {
    EXPECT_EQ(model::ClassifyCapital(capital), klass) << capital;
  }
}

// Preserved needs both zones at their upper limits, 2250 and 2625; a single zone at 600 (A) or 700
// (B) is enough for Destroyed, however full the other is. The limits themselves belong to the
// outer classes.
TEST(Assessment, PopulationClasses) {
  struct Case {
    double a;
    double b;
    PopulationClass klass;
  };
  const Case cases[] = {
      {2250, 2625, PopulationClass::Preserved},   {3000, 3500, PopulationClass::Preserved},
      {2249.9, 3500, PopulationClass::Reduced},   {3000, 2624.9, PopulationClass::Reduced},
      {600.01, 700.01, PopulationClass::Reduced}, {600, 3500, PopulationClass::Destroyed},
      {3000, 700, PopulationClass::Destroyed},    {0, 0, PopulationClass::Destroyed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model::ClassifyPopulation(c.a, c.b), c.klass) << c.a << " / " << c.b;
  }
}

// Goes through all twelve pairs of classes. The two lowest capital classes share verdicts 3 and
// 10, so ten texts serve twelve pairs.
TEST(Assessment, VerdictTableAndItsTexts) {
  struct Case {
    CapitalClass capital;
    PopulationClass population;
    int number;
    const char* grade;
  };
  const Case cases[] = {
      {CapitalClass::VeryHigh, PopulationClass::Preserved, 1, "оценка - отлично."},
      {CapitalClass::High, PopulationClass::Preserved, 2, "оценка - хорошо."},
      {CapitalClass::Small, PopulationClass::Preserved, 3, "оценка - удовлетворительно."},
      {CapitalClass::VerySmall, PopulationClass::Preserved, 3, "оценка - удовлетворительно."},
      {CapitalClass::VeryHigh, PopulationClass::Reduced, 4, "оценка - удовлетворительно."},
      {CapitalClass::High, PopulationClass::Reduced, 5, "оценка - удовлет-ворительно."},
      {CapitalClass::Small, PopulationClass::Reduced, 6, "выше \"удовлетворительно\"."},
      {CapitalClass::VerySmall, PopulationClass::Reduced, 7, "оценка - неудовлетворительно."},
      {CapitalClass::VeryHigh, PopulationClass::Destroyed, 8, "оценка - неудовлетворительно."},
      {CapitalClass::High, PopulationClass::Destroyed, 9, "оценка - неудовлетворительно."},
      {CapitalClass::Small, PopulationClass::Destroyed, 10, "оценка - неудовлетворительно."},
      {CapitalClass::VerySmall, PopulationClass::Destroyed, 10, "оценка - неудовлетворительно."},
  };
  for (const Case& c : cases) {
    const int number = model::VerdictNumber(c.capital, c.population);
    EXPECT_EQ(number, c.number);
    const model::VerdictLines text = model::VerdictText(number);
    std::string joined;
    for (const std::string& line : text.line) {
      // Counted in code page 866, where a character is one byte; the UTF-8 string would count two
      // for each Cyrillic letter.
      const size_t shown = platform::Cp866(line).size();
      EXPECT_TRUE(line.empty() || shown == 67 || shown == 68)
          << "verdict " << number << ": " << shown << " characters";
      // Joined with nothing between, so a word divided at a line end keeps its hyphen; the grade
      // looked up for verdict 5 is spelled with one for that reason.
      joined += line;
    }
    EXPECT_NE(joined.find(c.grade), std::string::npos) << "verdict " << number;
  }
  // The two-line verdicts leave their third line empty.
  EXPECT_TRUE(model::VerdictText(2).line[2].empty());
  EXPECT_TRUE(model::VerdictText(9).line[2].empty());
  // Unlike the empty third lines above, this one is a full line of spaces, which the page test
  // below reads back from the screen.
  EXPECT_EQ(model::VerdictText(10).line[2], std::string(67, ' '));
  EXPECT_EQ(model::VerdictText(1).line[0],
            "Вы граммотно управляли компанией. Вам удалось получить большую при-");
  EXPECT_EQ(model::VerdictText(6).line[1],
            "рыбы не позволяют поставить Вам оценку выше \"удовлетворительно\".   ");
}

// 2985 of 3000 is a fall of 0.5 percent and must give 1, where rounding halves to even would give
// 0; 2991 is a fall of 0.3 percent and gives 0.
TEST(Assessment, PercentFallIsRoundedHalvesAwayFromZero) {
  struct Case {
    double left;
    double capacity;
    int64_t percent;
  };
  const Case cases[] = {{3000, 3000, 0}, {0, 3000, 100},   {3500, 3500, 0},  {0, 3500, 100},
                        {2985, 3000, 1}, {2250, 3000, 25}, {1750, 3500, 50}, {2991, 3000, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(model::PercentFall(c.left, c.capacity), c.percent) << c.left << "/" << c.capacity;
  }
}

TEST(Assessment, ResultLines) {
  // The half is rounded away from zero, to -1235. The figure is set right in eight columns; the
  // nine digits of the next case don't fit and lengthen the line instead of being cut.
  EXPECT_EQ(model::CapitalLine(-1234.5),
            "После 15 лет игрового времени Ваш капитал равен -    -1235 тыс. руб.");
  EXPECT_EQ(model::CapitalLine(123456789),
            "После 15 лет игрового времени Ваш капитал равен - 123456789 тыс. руб.");
  // The percentage has two columns, so 100 makes its line one character longer.
  EXPECT_EQ(model::FallLineA(7), "Численность популяции рыбы  в зоне  А  сократилась на   7 % ,");
  EXPECT_EQ(model::FallLineB(100),
            "                            в зоне  Б  сократилась на  100 % .");
}

TEST(Assessment, PopulationScale) {
  // A stock of 3500 stands 66 rows above row 228, the row of an empty zone. 3000 gives 3000 * 66 /
  // 3500 = 56.6, rounded to 57, hence row 171.
  const std::pair<double, int> cases[] = {{3500, 162}, {3000, 171}, {0, 228}, {1750, 195}};
  for (const auto& [v, row] : cases) EXPECT_EQ(model::PopulationRow(v), row) << v;
}

TEST(Assessment, ProfitChartScales) {
  double all_profit[16] = {};
  for (int y = 1; y <= 15; ++y) all_profit[y] = 1000.0 * y;
  all_profit[4] = 0;
  const model::ProfitChartLayout up = model::ComputeProfitChart(all_profit);
  EXPECT_FALSE(up.has_zero_line);
  // row_a is the end of the bar next to the base line and row_b its far end. The largest profit,
  // 15000, takes the full 58 rows.
  EXPECT_EQ(up.row_a[15], 319);
  EXPECT_EQ(up.row_b[15], 319 - 58);
  EXPECT_EQ(up.row_b[1], 319 - 4);  // 58 / 15 = 3.87
  EXPECT_EQ(up.row_b[4], 319) << "a year of no profit has height 0";

  double all_loss[16] = {};
  for (int y = 1; y <= 15; ++y) all_loss[y] = -500.0 * y;
  const model::ProfitChartLayout down = model::ComputeProfitChart(all_loss);
  EXPECT_TRUE(down.has_zero_line);
  // With losses alone the largest takes 48 rows, which puts the zero line on 319 - 48 = 271. Bars
  // begin one row below it, at 272.
  EXPECT_EQ(down.zero_height, 48);
  EXPECT_EQ(down.row_a[15], 272);
  EXPECT_EQ(down.row_b[15], 271 + 48);
  EXPECT_EQ(down.row_b[1], 271 + 3);  // 48 / 15 = 3.2

  double mixed[16] = {};
  mixed[1] = -1000;
  mixed[2] = 3000;
  const model::ProfitChartLayout both = model::ComputeProfitChart(mixed);
  // The zero line moves to 319 - 12 = 307. The profit of 3000 rises 46 rows to 261, the same top
  // as in the all-profit chart, so a row above the line stands for less money than one below it.
  EXPECT_EQ(both.zero_height, 12);  // 1000 * 48 / 4000
  EXPECT_EQ(both.row_a[2], 306);
  EXPECT_EQ(both.row_b[2], 307 - 46);
  EXPECT_EQ(both.row_a[1], 308);
  EXPECT_EQ(both.row_b[1], 307 + 12);
  EXPECT_EQ(both.row_b[3], 307) << "no profit stands on the zero line";
}

// Presses a key, or the left button, after a number of polls.
class LaterInputHost : public platform::NullHost {
 public:
  void Poll() override {
    NullHost::Poll();
    // An exact match gives a single press. One that came before the page starts its wait would be
    // discarded, and nothing else would end the run.
    if (++polls != press_at) return;
    if (button) {
      platform::MouseInput(300, 200, 1);
    } else {
      platform::PushKey('q', 0x10);
    }
  }
  // Read by the tests after the run to show that the page did wait for the press.
  int polls = 0;
  int press_at = 30;
  bool button = false;
};

// Every glyph row of character c is the byte c, so page 0 spells back what was written.
class FinalPage : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    graph::InitGraph();
    resources::ResetFont();
    for (int c = 0; c < 256; ++c) {
      // Character c fills bytes c * 14 to c * 14 + 13; 'A' (65) has 910 to 923.
      for (int r = 0; r < 14; ++r) font_[c * 14 + r] = static_cast<uint8_t>(c);
    }
    // FontData points into the fixture's own vector, which must not be resized or freed while the
    // font is in use.
    resources::FontData = font_.data();
    resources::FontSize = static_cast<uint16_t>(font_.size());
    resources::GlyphHeight = 14;
    resources::LineHeight = 14;
    model::ResetGameState();
    model::InitGameState();
  }
  void TearDown() override {
    // Done while font_ still exists, because the fixture's members are destroyed after TearDown.
    resources::ResetFont();
    platform::SetHost(nullptr);
  }

  int Run(LaterInputHost& host) {
    platform::SetHost(&host);
    // The page ends by throwing ProgramEnd; -1 remains if it returns normally, so the tests' check
    // for 0 fails then.
    int code = -1;
    try {
      game::FinalAssessment();
    } catch (const platform::ProgramEnd& end) {
      code = end.code;
    }
    // The host is a local variable of the test and must not stay registered after it.
    platform::SetHost(nullptr);
    return code;
  }

  // The characters written from byte column `column` on pixel row y, read from plane 0.
  static std::string TextAt(int column, int y, size_t length) {
    std::string text;
    for (size_t k = 0; k < length; ++k) {
      // Columns count from 1 and a pixel row has 80 bytes, so column 24 on row 37 starts at byte
      // 23 + 80 * 37 = 2983. All rows of a glyph are alike, so y may be any of its 14 rows.
      text += static_cast<char>(platform::Display.planes[0][0][(column - 1 + k) + 80 * y]);
    }
    return platform::Utf8FromCp866(text);
  }

  // Profits of every year through the revenue, with the fleet all in port.
  static void SetProfits(const double profits[16]) {
    for (int y = 1; y <= 15; ++y) {
      GameState.FleetByYear[y] = 1;
      // One ship in port costs 5500 a year, so a wanted profit of 1000 needs a revenue of 6500.
      GameState.RevenueByYear[y] = profits[y] + 5500;
    }
  }

  std::vector<uint8_t> font_ = std::vector<uint8_t>(256 * 14);
};

TEST_F(FinalPage, StatesCapitalFallsAndVerdictAndEndsOnAKey) {
  GameState.Ships = 2;
  GameState.ShipPrice = 16000;
  // The two ships count at their price: 2 * 16000 - 40000.5 = -8000.5, shown as -8001. With zone B
  // empty this leads to verdict 10.
  GameState.Money = -40000.5;  // capital -8000.5: very small
  GameState.PopulationA[15] = 3000;
  GameState.PopulationB[15] = 0;
  LaterInputHost host;
  EXPECT_EQ(Run(host), 0);
  // The texts below are read after the page has ended, so leaving graphics mode has to keep the
  // contents of the planes.
  EXPECT_FALSE(platform::Display.graphics_mode);

  EXPECT_EQ(TextAt(24, 37, 33), "Подведем итог Вашей деятельности!");
  EXPECT_EQ(TextAt(7, 59, 68),
            "После 15 лет игрового времени Ваш капитал равен -    -8001 тыс. руб.");
  EXPECT_EQ(TextAt(7, 73, 61), "Численность популяции рыбы  в зоне  А  сократилась на   0 % ,");
  EXPECT_EQ(TextAt(7, 87, 62), "                            в зоне  Б  сократилась на  100 % .");
  EXPECT_EQ(TextAt(7, 101, 67),
            "Своими непродуманными действиями  Вы  погубили  популяцию.  Поэтому");
  // The last pixel row of the line that starts at 115; the next line starts at 129. Reading it
  // shows that the full glyph height was drawn.
  EXPECT_EQ(TextAt(7, 115 + 13, 67),
            "Ваша оценка - неудовлетворительно.                                 ");
  EXPECT_EQ(TextAt(7, 129, 67), std::string(67, ' '));
  EXPECT_EQ(TextAt(59, 282, 18), "    Для выхода    ");
  EXPECT_EQ(TextAt(59, 296, 19), "нажмите клавишу или");
  EXPECT_EQ(TextAt(59, 310 + 13, 18), "левую кнопку мыши!");
  EXPECT_FALSE(platform::KeyBufferEmpty()) << "the key that ends the page is left unread";
}

TEST_F(FinalPage, AKeyPressedBeforeTheWaitIsDiscarded) {
  // Two keys, one of them without a character, so that discarding just one would end the wait long
  // before poll 500.
  platform::PushKey('a', 0x1E);
  platform::PushKey(0, 0x3B);
  LaterInputHost host;
  host.press_at = 500;
  EXPECT_EQ(Run(host), 0);
  EXPECT_GE(host.polls, 500);
}

TEST_F(FinalPage, TheLeftButtonEndsThePage) {
  // The mouse is set up from the driver upwards before the page runs; the other page tests do
  // without it and end on a key.
  platform::ResetMouseDriver(true);
  winmgr::ResetMouseLayer();
  winmgr::InitMouseUnit();
  LaterInputHost host;
  host.button = true;
  host.press_at = 200;
  EXPECT_EQ(Run(host), 0);
  EXPECT_GE(host.polls, 200);
  // No key was pressed, so the button alone ended the page.
  EXPECT_TRUE(platform::KeyBufferEmpty());
}

TEST_F(FinalPage, FrameAndPopulationCurves) {
  for (int y = 1; y <= 15; ++y) {
    GameState.PopulationA[y] = 1750;  // stock after each catch
    GameState.PopulationB[y] = 3500;
    // Year 1 keeps the start values from InitGameState; the rows expected below begin at 3000 and
    // 3500.
    if (y > 1) GameState.StartPopulationA[y] = 3000;
    if (y > 1) GameState.StartPopulationB[y] = 3500;
  }
  LaterInputHost host;
  ASSERT_EQ(Run(host), 0);
  auto px = [](int x, int y) { return platform::PixelColor(0, x, y); };
  // The frame: outer and inner lines in 8, three lines of 10 between, the page cleared to 0.
  EXPECT_EQ(px(10, 200), 8);
  EXPECT_EQ(px(11, 200), 10);
  EXPECT_EQ(px(13, 200), 10);
  EXPECT_EQ(px(14, 200), 8);
  EXPECT_EQ(px(15, 200), 0);
  EXPECT_EQ(px(9, 200), 0);
  EXPECT_EQ(px(300, 31), 10);
  // Starting levels 3000 (A) and 3500 (B), three pixels thick, over the chart's colour 9.
  for (int row : {170, 171, 172}) EXPECT_EQ(px(60, row), 2) << row;
  // B never falls below 3500, so its curve is flat around row 162.
  for (int row : {161, 162, 163}) EXPECT_EQ(px(60, row), 3) << row;
  EXPECT_EQ(px(60, 168), 9);
  // The catch of year 1 drops A from 171 to row 195 at x 68; the regrowth to year 2 climbs
  // back to 171 at x 94, where the next catch drops it again.
  for (int row : {175, 185, 195}) EXPECT_EQ(px(68, row), 2) << row;
  // The drop ends at row 195 with the line's thickness; three rows further down the chart's colour
  // must show again.
  EXPECT_EQ(px(68, 198), 9);
  EXPECT_EQ(px(94, 180), 2);
  // Legends.
  EXPECT_EQ(px(485, 180), 2);
  EXPECT_EQ(px(485, 210), 3);
  // Year ticks below both charts.
  for (int row : {231, 232}) EXPECT_EQ(px(68, row), 8);
  // Year y stands at x = 26 * y + 42, so 68 is year 1 and 432 year 15.
  for (int row : {321, 322}) EXPECT_EQ(px(432, row), 8);
}

TEST_F(FinalPage, AllProfitBarsStandOnRow319WithoutZeroLine) {
  double profits[16] = {};
  for (int y = 1; y <= 15; ++y) profits[y] = 1000.0 * y;
  profits[4] = 0;
  SetProfits(profits);
  LaterInputHost host;
  ASSERT_EQ(Run(host), 0);
  auto px = [](int x, int y) { return platform::PixelColor(0, x, y); };
  const int x15 = 26 * 15 + 42;
  for (int row : {319, 290, 261}) EXPECT_EQ(px(x15, row), 11) << row;
  // A bar reaches from 7 pixels left of its year's x to no more than 7 right of it; the pixel at 8
  // is background again.
  EXPECT_EQ(px(x15 - 7, 300), 11);
  EXPECT_EQ(px(x15 + 8, 300), 9);
  const int x4 = 26 * 4 + 42;
  EXPECT_EQ(px(x4, 319), 11) << "a bar of height 0 still covers its row";
  EXPECT_EQ(px(x4, 318), 9);
  // Colour 15 is that of the zero line, so none of it may appear inside the chart. ASSERT stops at
  // the first wrong pixel instead of reporting thousands.
  for (int y = 261; y < 320; ++y) {
    for (int x = 51; x < 450; ++x) ASSERT_NE(px(x, y), 15) << x << "," << y;
  }
  for (int y = 260; y < 320; ++y) {
    for (int x = 40; x < 48; ++x) ASSERT_NE(px(x, y), 8) << "no 0 label at " << x << "," << y;
  }
}

TEST_F(FinalPage, AllLossBarsHangBelowAZeroLineAt271) {
  double profits[16] = {};
  for (int y = 1; y <= 15; ++y) profits[y] = -500.0 * y;
  SetProfits(profits);
  LaterInputHost host;
  ASSERT_EQ(Run(host), 0);
  auto px = [](int x, int y) { return platform::PixelColor(0, x, y); };
  for (int x : {51, 200, 449}) EXPECT_EQ(px(x, 271), 15) << x;
  EXPECT_EQ(px(50, 271), 8) << "the chart's outline";
  const int x15 = 26 * 15 + 42;
  for (int row : {272, 300, 319}) EXPECT_EQ(px(x15, row), 11) << row;
  EXPECT_EQ(px(x15, 270), 9);
  const int x1 = 26 + 42;
  // The loss of 500 in year 1 gives 500 * 48 / 7500 = 3.2, so three rows, 272 to 274, and
  // background from 275.
  EXPECT_EQ(px(x1, 274), 11);
  EXPECT_EQ(px(x1, 275), 9);
  // Counts the pixels in the label's colour, so the test doesn't depend on the shape of the digit.
  int label = 0;
  for (int y = 267; y < 275; ++y) {
    for (int x = 40; x < 48; ++x) label += px(x, y) == 8;
  }
  EXPECT_GT(label, 0) << "the 0 label in its cell at (40, 267)";
  // The row above the cell stays clear, which pins the label's upper edge.
  for (int x = 40; x < 48; ++x) EXPECT_NE(px(x, 266), 8);
}

}  // namespace
