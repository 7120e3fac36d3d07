// Closing a year: the ship price, the other ships of the new year, YearPassed and EndOfGame.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/year_passed.h"
#include "model/game_state.h"
#include "model/year_transition.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "winmgr/window_table.h"

namespace {

using model::GameState;

// The price is 15000 at three ships and moves by 500 for each ship away from that: five ships give
// 15000 - 2 * 500 = 14000, and none give 15000 + 3 * 500 = 16500. Sixteen ships give 8500 and
// seventeen reach 8000 exactly, so 16, 17 and 20 together pin the point where the floor takes
// over.
TEST(ShipPrice, FallsBy500PerShipBeyondThreeDownTo8000) {
  const std::pair<int32_t, double> cases[] = {{3, 15000}, {5, 14000}, {20, 8000}, {1, 16000},
                                              {0, 16500}, {16, 8500}, {17, 8000}, {1000, 8000}};
  for (const auto& [ships, price] : cases) EXPECT_EQ(model::NewShipPrice(ships), price) << ships;
}

TEST(OtherShips, EachYearGroupDrawsItsOwnRange) {
  struct Case {
    int year;
    int low;
    int high;
  };
  const Case cases[] = {{2, 0, 3}, {5, 0, 3}, {6, 1, 4}, {10, 1, 4}, {11, 1, 5}, {15, 1, 5}};
  // A fixed seed makes the 2400 draws below the same on each run, so a range that passes once
  // cannot fail later by chance.
  platform::RandSeed(12345);
  for (const Case& c : cases) {
    std::set<int> seen;
    // A population of 601 is just above the limit of 600 passed with it, so the zone still draws;
    // the next test shows that exactly 600 does not.
    for (int i = 0; i < 400; ++i) seen.insert(model::RollOtherShips(c.year, 601, 600));
    // The set is ordered, so its first and last elements are the smallest and largest draw. The
    // size check then shows that no value between them is missing, as with 1, 2, 3, 4 for year 6.
    EXPECT_EQ(*seen.begin(), c.low) << "year " << c.year;
    EXPECT_EQ(*seen.rbegin(), c.high) << "year " << c.year;
    EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << "year " << c.year;
  }
}

TEST(OtherShips, ACollapsedZoneGetsNoneAndDrawsNoNumber) {
  for (double population : {600.0, 0.0, 12.5}) {
    platform::RandSeed(77);
    EXPECT_EQ(model::RollOtherShips(11, population, 600), 0) << population;
    // This draw comes after the call and the one below comes straight after the same seed. They
    // agree only if RollOtherShips took no number from the shared generator.
    const int next = platform::Random(1000);
    platform::RandSeed(77);
    EXPECT_EQ(platform::Random(1000), next) << "the generator was not advanced";
  }
}

// The fixture works on global state: the machine, the screen, GameState and the window table.
// SetUp rebuilds all of them before each test, and TearDown clears the window table again so that
// window 8 does not keep its position for other tests.
class Year : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    graph::InitGraph();
    model::ResetGameState();
    model::InitGameState();
    winmgr::Win = winmgr::WindowTableRecord{};
    // The tests expect the text 20 pixels right of and 40 below this corner, so (200, 100) puts it
    // at (220, 140).
    winmgr::Win.X1[8] = 200;
    winmgr::Win.Y1[8] = 100;
  }
  void TearDown() override { winmgr::Win = winmgr::WindowTableRecord{}; }

  // Pixels of the rectangle as a row-major list.
  static std::vector<int> Pixels(int x1, int y1, int x2, int y2) {
    std::vector<int> out;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) out.push_back(platform::PixelColor(0, x, y));
    }
    return out;
  }

  // How the year text looks at (x, y) on an empty screen.
  static std::vector<int> YearTextAt(int x, int y) {
    // The display is reset before and after the drawing. A test therefore has to take this
    // reference before it runs the code under test, or that output would be wiped.
    platform::ResetDisplay();
    graph::InitGraph();
    graph::SetColor(8);
    graph::OutTextXY(x, y, platform::Cp866("П р о ш е л  г о д !"));
    // The rectangle has a margin of 4 pixels round the text, so stray pixels close to it also
    // break a comparison. Callers must capture a rectangle of the same size, since only the flat
    // lists are compared.
    std::vector<int> pixels = Pixels(x - 4, y - 4, x + 21 * 8 + 4, y + 12);
    platform::ResetDisplay();
    graph::InitGraph();
    return pixels;
  }
};

TEST_F(Year, ClosingYearOneStartsYearTwoWithItsOtherShips) {
  GameState.ShipsInZoneA[1] = 2;
  GameState.ShipsInZoneB[1] = 1;
  GameState.Ships = 5;  // two bought during the year: they stay in port
  GameState.ShipsBought = 2;
  GameState.ShipsSold = 1;
  platform::RandSeed(4242);
  // The two draws are separate statements because their order matters: zone A takes the first
  // number and zone B the second. Seeding again afterwards lets YearPassed meet the same two
  // numbers.
  const int16_t want_a = static_cast<int16_t>(platform::Random(4));
  const int16_t want_b = static_cast<int16_t>(platform::Random(4));
  platform::RandSeed(4242);

  game::YearPassed();

  EXPECT_EQ(GameState.Year, 2);
  EXPECT_DOUBLE_EQ(GameState.Money, 49600 - 2 * 5500);
  EXPECT_EQ(GameState.ShipPrice, 14000);
  EXPECT_EQ(GameState.FleetByYear[1], 5);
  EXPECT_EQ(GameState.OtherShipsA, want_a);
  EXPECT_EQ(GameState.OtherShipsB, want_b);
  // The new year starts with nothing allocated although the fleet still has five ships.
  EXPECT_EQ(GameState.ShipsInZoneA[2] + GameState.ShipsInZoneB[2], 0);
  EXPECT_EQ(GameState.ShipsInZoneA[1], 2) << "the closed year keeps its allocation";
  EXPECT_EQ(GameState.ShipsBought + GameState.ShipsSold, 0);
  EXPECT_EQ(GameState.Ships, 5);
}

TEST_F(Year, OnlyHealthyZonesDrawOtherShipsZoneAFirst) {
  GameState.Year = 10;  // the new year 11 draws Random(5) + 1
  GameState.Ships = 0;
  // A population of exactly 600 takes no number, so the first draw after the seed belongs to zone
  // B.
  GameState.PopulationA[10] = 600;  // left as it is: no regrowth, no other ships
  GameState.PopulationB[10] = 3500;
  platform::RandSeed(99);
  const int16_t want_b = static_cast<int16_t>(platform::Random(5) + 1);
  platform::RandSeed(99);
  game::YearPassed();
  EXPECT_EQ(GameState.PopulationA[11], 600);
  EXPECT_EQ(GameState.OtherShipsA, 0);
  EXPECT_EQ(GameState.OtherShipsB, want_b);
}

TEST_F(Year, WritesTheTextInWindowEightAndRedrawsMoneyYearAndOtherShips) {
  const std::vector<int> text = YearTextAt(220, 140);
  // Without this check a blank reference would match a blank window and the test would prove
  // nothing.
  ASSERT_NE(std::count(text.begin(), text.end(), 8), 0);
  // Stale figures on the panel, and a fleet field that must stay as it is.
  graph::SetFillStyle(graph::SolidFill, 6);
  // Colour 6 serves as a marker: where it survives, nothing was redrawn.
  graph::Bar(60, 260, 600, 340);
  const std::vector<int> fleet_before = Pixels(100, 299, 148, 308);

  platform::RandSeed(1);
  game::YearPassed();

  EXPECT_EQ(Pixels(216, 136, 220 + 21 * 8 + 4, 152), text);
  EXPECT_EQ(Pixels(100, 299, 148, 308), fleet_before);
  // Cleared bars: no stale colour 6 left inside them, value pixels in colour 2.
  struct Bar {
    int x1, y1, x2, y2;
  };
  for (const Bar& b : {Bar{77, 323, 148, 332}, Bar{93, 269, 111, 277}, Bar{486, 323, 495, 331},
                       Bar{583, 323, 592, 331}}) {
    const std::vector<int> px = Pixels(b.x1, b.y1, b.x2, b.y2);
    EXPECT_EQ(std::count(px.begin(), px.end(), 6), 0) << b.x1 << "," << b.y1;
    EXPECT_EQ(std::count(px.begin(), px.end(), 0) + std::count(px.begin(), px.end(), 2),
              static_cast<long>(px.size()));
  }
  EXPECT_EQ(platform::PixelColor(0, 76, 323), 6) << "left of the money bar";
}

TEST_F(Year, RedrawingTheWindowTextFollowsTheWindowAndChangesNothingElse) {
  winmgr::Win.X1[8] = 40;
  winmgr::Win.Y1[8] = 10;
  const std::vector<int> text = YearTextAt(60, 50);
  // This is a copy, not a reference, so it keeps the values from before the call.
  const model::GameStateRecord before = GameState;
  game::DrawYearPassedText();
  EXPECT_EQ(Pixels(56, 46, 60 + 21 * 8 + 4, 62), text);
  EXPECT_EQ(GameState.Year, before.Year);
  EXPECT_EQ(GameState.Money, before.Money);
}

TEST_F(Year, TheLastYearIsNotClosedByTheYearWindow) {
  GameState.Year = 15;
  GameState.PopulationA[15] = 2000;
  game::YearPassed();
  EXPECT_EQ(GameState.Year, 15);
  EXPECT_EQ(GameState.PopulationA[15], 2000);
  EXPECT_EQ(GameState.PopulationA[16], 0);
}

TEST_F(Year, FourteenClosedYearsReachTheLastYear) {
  // Fourteen calls lead from year 1 to year 15; the other six must leave the state alone.
  for (int i = 0; i < 20; ++i) game::YearPassed();
  EXPECT_EQ(GameState.Year, 15);
  EXPECT_EQ(GameState.MoneyByYear[14], GameState.Money);
  EXPECT_EQ(GameState.MoneyByYear[15], 0);
}

// Presses a key after a number of polls, so the final page can end.
class KeyLaterHost : public platform::NullHost {
 public:
  void Poll() override {
    NullHost::Poll();
    // The test for equality pushes the key once, at the thirtieth poll, and not again on later
    // polls.
    if (++polls == 30) platform::PushKey(' ', 0x39);
  }
  int polls = 0;
};

TEST_F(Year, EndOfGameClosesYearFifteenOnlyAndEndsWithCodeZero) {
  GameState.Year = 15;
  GameState.Ships = 4;
  GameState.ShipsInZoneA[15] = 4;
  GameState.ShipPrice = 11000;
  GameState.OtherShipsA = 3;
  GameState.PopulationA[15] = 2500;
  GameState.PopulationB[15] = 3000;
  KeyLaterHost host;
  platform::SetHost(&host);
  // No exception leaves the code at -1, so a plain return from EndOfGame fails the check for 0.
  int code = -1;
  try {
    game::EndOfGame();
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
  }
  // The host is a local object, so it is unregistered before it goes out of scope.
  platform::SetHost(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(GameState.Year, 15);
  // Four ships would give a new price of 14500, so an unchanged 11000 shows that no new year was
  // prepared.
  EXPECT_EQ(GameState.ShipPrice, 11000);
  EXPECT_EQ(GameState.OtherShipsA, 3);
  EXPECT_EQ(GameState.FleetByYear[15], 4);
  EXPECT_DOUBLE_EQ(GameState.CatchPerShipA[15], 0.94 * 2500 * 200 / 3000);
  EXPECT_EQ(GameState.MoneyByYear[15], GameState.Money);
}

}  // namespace
