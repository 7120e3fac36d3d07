// Game state start values, the derived figures, the number format and the yearly step.
#include <gtest/gtest.h>

#include <string>

#include "model/game_state.h"
#include "model/number_format.h"
#include "model/simulation.h"

namespace {

using model::GameState;

// The width is a minimum: short numbers are padded on the left and longer ones are printed whole.
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, while -0.4 rounds to 0 and must not
// keep its minus sign.
TEST(NumberFormat, RightAlignsNeverCutsAndRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {15000, 9, "    15000"}, {-1500, 9, "    -1500"},
      {3, 6, "     3"},        {1234567890, 2, "1234567890"},
      {-42, 1, "-42"},         {0, 1, "0"},
      {2.5, 3, "  3"},         {-2.5, 3, " -3"},
      {2.4999, 1, "2"},        {-0.4, 2, " 0"},
      {49599.5, 1, "49600"},   {0, 0, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model::FormatReal(c.value, c.width), c.text) << c.value << " in " << c.width;
  }
  // The magnitude of INT64_MIN does not fit in int64_t, so a formatter that simply negated the
  // value would overflow here.
  EXPECT_EQ(model::FormatInt(INT64_MIN, 3), "-9223372036854775808");
  EXPECT_EQ(model::FormatInt(7, 2), " 7");
}

// The tests work on the one global GameState, so each starts from a reset followed by the new-game
// values. Tests that need other figures overwrite single fields, or reset again and skip
// InitGameState.
class Model : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetGameState();
    model::InitGameState();
  }
};

TEST_F(Model, NewGameStartsWithTheFleetInPortAndFullZones) {
  EXPECT_EQ(GameState.Year, 1);
  EXPECT_EQ(GameState.SelectedZone, 1);
  EXPECT_EQ(GameState.Money, 15000);
  EXPECT_EQ(GameState.ShipPrice, 15000);
  EXPECT_EQ(GameState.Ships, 3);
  EXPECT_EQ(GameState.FleetByYear[1], 3);
  EXPECT_EQ(GameState.PopulationA[1], 3000);
  EXPECT_EQ(GameState.PopulationB[1], 3500);
  EXPECT_EQ(GameState.StartPopulationA[1], 0);
  EXPECT_EQ(GameState.StartPopulationB[1], 0);
  EXPECT_EQ(GameState.OtherShipsA + GameState.OtherShipsB, 0);
  EXPECT_EQ(GameState.ShipsBought + GameState.ShipsSold, 0);
  EXPECT_EQ(model::PortShips(), 3);
  // Entries run to 16 because closing year 15 writes the populations of the year after it.
  for (int y = 2; y <= 16; ++y) {
    EXPECT_EQ(GameState.PopulationA[y] + GameState.PopulationB[y] + GameState.FleetByYear[y], 0)
        << "year " << y;
  }
}

TEST_F(Model, PortShipsAreTheFleetOutsideBothZonesOfTheCurrentYear) {
  GameState.Year = 4;
  GameState.Ships = 7;
  GameState.ShipsInZoneA[4] = 2;
  GameState.ShipsInZoneB[4] = 3;
  GameState.ShipsInZoneA[3] = 9;  // another year's allocation does not count
  EXPECT_EQ(model::PortShips(), 2);
}

// One year closed from the new-game state with the given allocation of the 3 ships.
struct StepCase {
  const char* name;
  int in_a;
  int in_b;
  double catch_a;
  double left_a;
  double next_a;
  double catch_b;
  double left_b;
  double next_b;
  double revenue;
  double money;
};

TEST_F(Model, WorkedYearsFromTheStartState) {
  // First row: two ships in A crowd each other to 0.99 * 200 = 198 each, so 3000 - 396 = 2604 fish
  // are left. They regrow by 396 * (1 - 396 / 2400) = 330.66 to 2934.66. The catch of 396 + 200
  // sells at 100 each for 59600, and costs of 2 * 7500 + 10000 turn 15000 into 49600. With all
  // ships in port the cost is 3 * 5500, hence -1500.
  const StepCase cases[] = {
      {"2 in A, 1 in B", 2, 1, 198, 2604, 2934.66, 200, 3300, 3300 + 200 * (1 - 200.0 / 2800),
       59600, 49600},
      {"all in port", 0, 0, 200, 3000, 3000, 200, 3500, 3500, 0, -1500},
      {"3 in A", 3, 0, 196, 2412, 2855.94, 200, 3500, 3500, 58800, 51300},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    model::ResetGameState();
    model::InitGameState();
    GameState.ShipsInZoneA[1] = c.in_a;
    GameState.ShipsInZoneB[1] = c.in_b;
    model::SimulateYear();
    EXPECT_DOUBLE_EQ(GameState.CatchPerShipA[1], c.catch_a);
    EXPECT_DOUBLE_EQ(GameState.PopulationA[1], c.left_a);
    EXPECT_NEAR(GameState.PopulationA[2], c.next_a, 1e-9);
    EXPECT_DOUBLE_EQ(GameState.StartPopulationA[2], GameState.PopulationA[2]);
    EXPECT_DOUBLE_EQ(GameState.CatchPerShipB[1], c.catch_b);
    EXPECT_DOUBLE_EQ(GameState.PopulationB[1], c.left_b);
    EXPECT_NEAR(GameState.PopulationB[2], c.next_b, 1e-9);
    EXPECT_DOUBLE_EQ(GameState.StartPopulationB[2], GameState.PopulationB[2]);
    EXPECT_DOUBLE_EQ(GameState.RevenueByYear[1], c.revenue);
    EXPECT_DOUBLE_EQ(GameState.Money, c.money);
    EXPECT_DOUBLE_EQ(GameState.MoneyByYear[1], c.money);
    EXPECT_DOUBLE_EQ(model::YearProfit(1), c.money - 15000);
    // SimulateYear closes the figures of the year but leaves the year number alone; moving on is
    // up to the caller.
    EXPECT_EQ(GameState.Year, 1);
  }
  EXPECT_NEAR(3300 + 200 * (1 - 200.0 / 2800), 3485.714, 1e-3);
}

// Zone A in year 6 with start population `start` and `ships` in it (company and others).
struct ZoneCase {
  const char* name;
  double start;
  int company;
  int others;
  double catch_per_ship;
  double left;
  double next;
};

TEST_F(Model, ZoneCatchCrowdingAndRegrowth) {
  // The catch per ship is 200 * start / 3000, lowered by one hundredth for each ship after the
  // first. With no ships the same rule gives 1.01, hence 40.4 at 600 fish, while a full zone stays
  // capped at 200. The factor stops falling at 0.02, so 101 and 150 ships both catch 4 each. At 19
  // ships the demand is 19 * 164 = 3116, more than the 3000 fish, and the zone ends at 0 instead
  // of below it.
  const ZoneCase cases[] = {
      {"far from capacity", 1000, 3, 0, 1000 * 0.98 * 200 / 3000, 804,
       804 + 2196 * (1 - 2196.0 / 2400)},
      {"at the no-regrowth level", 600, 0, 0, 40.4, 600, 600},
      {"below it", 450, 0, 2, 0.99 * 450 * 200 / 3000, 450 - 2 * 29.7, 450 - 2 * 29.7},
      {"101 ships: least crowding", 3000, 100, 1, 4, 3000 - 101 * 4,
       2596 + 404 * (1 - 404.0 / 2400)},
      {"150 ships: least crowding", 3000, 150, 0, 4, 2400, 2400 + 600 * 0.75},
      {"19 ships empty the zone", 3000, 14, 5, 164, 0, 0},
      {"18 ships leave a little", 3000, 18, 0, 166, 12, 12},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // InitGameState is left out on purpose of the setup below: the entries not set here stay at 0,
    // which the check of StartPopulationA[6] relies on.
    model::ResetGameState();
    GameState.Year = 6;
    GameState.Ships = c.company;
    GameState.ShipsInZoneA[6] = c.company;
    GameState.OtherShipsA = static_cast<int16_t>(c.others);
    GameState.PopulationA[6] = c.start;
    GameState.PopulationB[6] = 3500;
    model::SimulateYear();
    EXPECT_NEAR(GameState.CatchPerShipA[6], c.catch_per_ship, 1e-9);
    EXPECT_NEAR(GameState.PopulationA[6], c.left, 1e-9);
    EXPECT_NEAR(GameState.PopulationA[7], c.next, 1e-9);
    EXPECT_DOUBLE_EQ(GameState.StartPopulationA[7], GameState.PopulationA[7]);
    EXPECT_EQ(GameState.StartPopulationA[6], 0);
    EXPECT_EQ(GameState.PopulationB[6], 3500) << "zone B untouched";
  }
}

TEST_F(Model, ZoneBHasItsOwnCapacityAndRange) {
  struct Case {
    double start;
    int ships;
    double left;
    double next;
  };
  // Zone B holds 3500 and stops regrowing 2800 below that, at 700. With 23 ships the demand is 23
  // * 0.78 * 200 = 3588, so the stock is emptied; 22 ships take 3476 and leave 24, too few to
  // regrow.
  const Case cases[] = {
      {700, 0, 700, 700},  // at 700 zone B no longer regrows
      {3500, 23, 0, 0},    // 23 ships take more than the full stock
      {3500, 22, 3500 - 22 * 0.79 * 200, 3500 - 22 * 0.79 * 200},
  };
  for (const Case& c : cases) {
    // Packs both inputs into one number for the failure message: 3500 fish and 23 ships show as
    // 23003500.
    SCOPED_TRACE(c.start + c.ships * 1e6);
    model::ResetGameState();
    GameState.Year = 2;
    GameState.Ships = c.ships;
    GameState.ShipsInZoneB[2] = c.ships;
    GameState.PopulationA[2] = 3000;
    GameState.PopulationB[2] = c.start;
    model::SimulateYear();
    EXPECT_NEAR(GameState.PopulationB[2], c.left, 1e-9);
    EXPECT_NEAR(GameState.PopulationB[3], c.next, 1e-9);
  }
}

// Other ships crowd the zone and take fish, but their catch is not the company's revenue. Zone A
// has 1 + 3 ships, hence the factor 0.97 and four catches removed, while one catch is sold. Of the
// 6 ships 4 are in port, so the money ends at 1000 + 38400 - 7500 - 10000 - 22000 = -100.
TEST_F(Model, ShipsBoughtDuringTheYearPayThePortCostAndOthersEarnNothing) {
  GameState.Year = 3;
  GameState.Money = 1000;
  GameState.Ships = 6;
  GameState.ShipsInZoneA[3] = 1;
  GameState.ShipsInZoneB[3] = 1;
  GameState.OtherShipsA = 3;
  GameState.OtherShipsB = 5;
  GameState.PopulationA[3] = 3000;
  GameState.PopulationB[3] = 3500;
  model::SimulateYear();
  EXPECT_EQ(GameState.FleetByYear[3], 6);
  EXPECT_DOUBLE_EQ(GameState.CatchPerShipA[3], 0.97 * 200);
  EXPECT_DOUBLE_EQ(GameState.CatchPerShipB[3], 0.95 * 200);
  EXPECT_DOUBLE_EQ(GameState.PopulationA[3], 3000 - 4 * 194.0);
  EXPECT_DOUBLE_EQ(GameState.RevenueByYear[3], (194.0 + 190.0) * 100);
  EXPECT_DOUBLE_EQ(model::YearCatch(3), 384);
  EXPECT_DOUBLE_EQ(GameState.Money, 1000 + 38400 - 7500 - 10000 - 4 * 5500);
  EXPECT_DOUBLE_EQ(model::YearProfit(3), GameState.Money - 1000);
}

TEST_F(Model, TheLastYearCarriesItsPopulationsIntoTheSpareEntry) {
  GameState.Year = 15;
  GameState.PopulationA[15] = 2000;
  GameState.PopulationB[15] = 2000;
  model::SimulateYear();
  // No ship is sent out, so 2000 fish regrow by 1000 * (1 - 1000 / 2400), about 583.
  EXPECT_GT(GameState.PopulationA[16], 2000);
  EXPECT_EQ(GameState.StartPopulationB[16], GameState.PopulationB[16]);
}

TEST_F(Model, AYearOutsideTheGameIsNotClosed) {
  // 0 and 16 lie right next to the playable years 1 to 15. Entry 16 exists, but closing it would
  // need an entry 17.
  for (int16_t year : {int16_t{0}, int16_t{16}, int16_t{-3}}) {
    model::ResetGameState();
    model::InitGameState();
    GameState.Year = year;
    const double money = GameState.Money;
    model::SimulateYear();
    EXPECT_EQ(GameState.Money, money) << year;
    EXPECT_EQ(GameState.PopulationA[16], 0) << year;
  }
}

// The two zone counts never add up to more than 3, the smallest fleet used here, so the port count
// stays at zero or above. Entry y already has the catch taken off when it is compared with y + 1,
// so the population checks cover regrowth alone: it never shrinks the stock or passes the zone's
// capacity.
TEST_F(Model, ProfitMatchesTheMoneyChangeOverAWholeGame) {
  for (int16_t y = 1; y <= 15; ++y) {
    GameState.Year = y;
    GameState.Ships = 3 + y % 4;
    GameState.ShipsInZoneA[y] = y % 3;
    GameState.ShipsInZoneB[y] = (y + 1) % 3;
    GameState.OtherShipsA = static_cast<int16_t>(y % 5);
    const double before = GameState.Money;
    model::SimulateYear();
    EXPECT_NEAR(model::YearProfit(y), GameState.Money - before, 1e-6) << y;
    EXPECT_GE(GameState.PopulationA[y + 1], GameState.PopulationA[y]);
    EXPECT_LE(GameState.PopulationA[y + 1], 3000);
    EXPECT_LE(GameState.PopulationB[y + 1], 3500);
  }
}

}  // namespace
