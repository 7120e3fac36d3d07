// The shared sea, linked with the model alone: one company is the single game to the bit, equal
// companies each see it, unequal ones share the zones by their average fleet, and decisions
// outside the rules are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/assessment.h"
#include "model/game_state.h"
#include "model/result_card.h"
#include "model/sea.h"
#include "model/steady_policy.h"
#include "model/year_transition.h"
#include "platform/random.h"

namespace {

using model::GameState;
using model::GameStateRecord;
using model::Sea;
using model::SeaDecision;
using model::SeaRefusal;

// The decision of a year from the figures the year starts with; nullopt makes none.
using Plan = std::function<std::optional<SeaDecision>(const GameStateRecord&)>;

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectSameRecord(const GameStateRecord& a, const GameStateRecord& b) {
#define FISHERY_SAME(field) EXPECT_TRUE(SameBits(a.field, b.field)) << #field
  FISHERY_SAME(Year);
  FISHERY_SAME(SelectedZone);
  FISHERY_SAME(Money);
  FISHERY_SAME(ShipPrice);
  FISHERY_SAME(Ships);
  FISHERY_SAME(ShipsBought);
  FISHERY_SAME(ShipsSold);
  FISHERY_SAME(OtherShipsA);
  FISHERY_SAME(OtherShipsB);
  FISHERY_SAME(FleetByYear);
  FISHERY_SAME(ShipsInZoneA);
  FISHERY_SAME(ShipsInZoneB);
  FISHERY_SAME(MoneyByYear);
  FISHERY_SAME(PopulationA);
  FISHERY_SAME(PopulationB);
  FISHERY_SAME(StartPopulationA);
  FISHERY_SAME(StartPopulationB);
  FISHERY_SAME(CatchPerShipA);
  FISHERY_SAME(CatchPerShipB);
  FISHERY_SAME(RevenueByYear);
#undef FISHERY_SAME
}

// What a company that decides nothing does: last year's allocation, no trade.
SeaDecision Repeated(const GameStateRecord& g) {
  SeaDecision d;
  if (g.Year > 1) {
    d.ships_a = g.ShipsInZoneA[g.Year - 1];
    d.ships_b = g.ShipsInZoneB[g.Year - 1];
  }
  return d;
}

// The single game of `game` played with `plan` through the windows' own buy and sell rules and
// closed year by year as the year window and the end of the game close it.
GameStateRecord PlaySingle(uint32_t game, const Plan& plan) {
  model::ResetGameState();
  platform::RandSeed(platform::SeedOfGame(game));
  model::InitGameState();
  GameStateRecord& g = GameState;
  for (;;) {
    const SeaDecision d = plan(g).value_or(Repeated(g));
    for (int32_t i = 0; i < d.sold; ++i) EXPECT_TRUE(model::SellOneShip(g));
    for (int32_t i = 0; i < d.bought; ++i) EXPECT_TRUE(model::BuyOneShip(g));
    EXPECT_LE(d.ships_a + d.ships_b, g.Ships);
    g.ShipsInZoneA[g.Year] = d.ships_a;
    g.ShipsInZoneB[g.Year] = d.ships_b;
    if (g.Year == model::LastYear) break;
    EXPECT_TRUE(model::CloseYear());
  }
  model::CloseLastYear();
  return g;
}

// A sea of `companies` playing plans[i % plans.size()] each.
Sea PlaySea(uint32_t game, int32_t companies, const std::vector<Plan>& plans) {
  std::optional<Sea> sea = model::NewSea(game, companies);
  EXPECT_TRUE(sea.has_value());
  if (!sea) return Sea{};
  for (int year = 1; year <= model::LastYear; ++year) {
    EXPECT_EQ(sea->year, year);
    for (int32_t i = 0; i < companies; ++i) {
      const std::optional<SeaDecision> d =
          plans[static_cast<size_t>(i) % plans.size()](*model::SeaCompanyView(*sea, i));
      if (!d) continue;
      const model::SeaAnswer answer = model::DecideSeaYear(*sea, i, *d);
      EXPECT_TRUE(answer.accepted())
          << "year " << year << " company " << i << ": " << answer.reason;
    }
    EXPECT_TRUE(model::CloseSeaYear(*sea));
  }
  EXPECT_TRUE(sea->finished);
  EXPECT_FALSE(model::CloseSeaYear(*sea));
  return *sea;
}

// Ships the money buys now, up to a fleet of `most`.
int32_t Affordable(const GameStateRecord& g, int32_t most) {
  GameStateRecord t = g;
  int32_t k = 0;
  while (t.Ships < most && model::BuyOneShip(t)) ++k;
  return k;
}

Plan Steady(int32_t a, int32_t b) {
  return [a, b](const GameStateRecord& g) {
    SeaDecision d{a, b, 0, 0};
    if (g.Year == 1) d.bought = a + b > g.Ships ? a + b - g.Ships : 0;
    return std::optional<SeaDecision>(d);
  };
}

// Buys up to 12 ships in the first six years, fishes zone A hard (it collapses and stops
// drawing other ships), then sells down to two ships.
std::optional<SeaDecision> Grow(const GameStateRecord& g) {
  SeaDecision d;
  int32_t fleet = g.Ships;
  if (g.Year <= 6) {
    d.bought = Affordable(g, 12);
  } else if (g.Year >= 12 && fleet > 2) {
    d.sold = fleet - 2;
  }
  fleet += d.bought - d.sold;
  d.ships_a = fleet < 9 ? fleet : 9;
  d.ships_b = fleet - d.ships_a > 0 ? fleet - d.ships_a - 1 : 0;
  if (g.Year >= 12) d = SeaDecision{1, 1, d.bought, d.sold};
  return d;
}

// Sells early, idles, buys back when it can.
std::optional<SeaDecision> SellAndIdle(const GameStateRecord& g) {
  SeaDecision d;
  if ((g.Year == 2 || g.Year == 5) && g.Ships > 0) d.sold = 1;
  if (g.Year == 8) d.bought = Affordable(g, g.Ships + 1);
  const int32_t fleet = g.Ships + d.bought - d.sold;
  d.ships_a = fleet > 0 ? 1 : 0;
  return d;
}

// Decides only in years 1, 4 and 9; the other years repeat the last allocation.
std::optional<SeaDecision> Sparse(const GameStateRecord& g) {
  if (g.Year == 1) return SeaDecision{1, 2, 0, 0};
  if (g.Year == 4) {
    const int32_t k = Affordable(g, g.Ships + 1);
    return SeaDecision{2 + k, 1, k, 0};
  }
  if (g.Year == 9) return SeaDecision{0, 1, 0, 1};
  return std::nullopt;
}

struct NamedPlan {
  const char* name;
  Plan plan;
};
const std::vector<NamedPlan>& Plans() {
  static const std::vector<NamedPlan> plans = {
      {"steady 2+1", Steady(2, 1)},   {"steady 3+1", Steady(3, 1)},
      {"idle", Steady(0, 0)},         {"grow", Grow},
      {"sell and idle", SellAndIdle}, {"sparse", Sparse},
  };
  return plans;
}
constexpr uint32_t kGames[] = {1, 777, 12345, 70036, 99999};

TEST(Sea, OneCompanyIsTheSingleGameBitForBit) {
  for (uint32_t game : kGames) {
    for (const NamedPlan& p : Plans()) {
      SCOPED_TRACE(std::to_string(game) + " " + p.name);
      const GameStateRecord single = PlaySingle(game, p.plan);
      const Sea sea = PlaySea(game, 1, {p.plan});
      ExpectSameRecord(*model::SeaCompanyView(sea, 0), single);
      const model::FinalFigures f = *model::SeaFinalFigures(sea, 0);
      const model::FinalFigures s = model::FinalFiguresOf(single);
      EXPECT_TRUE(SameBits(f.capital, s.capital));
      EXPECT_EQ(f.verdict, s.verdict);
      EXPECT_EQ(f.fall_a, s.fall_a);
      EXPECT_EQ(f.fall_b, s.fall_b);
      const model::OtherShipsByYear others = model::OtherShipsOfGame(game);
      for (int y = 1; y <= model::LastYear; ++y) {
        EXPECT_EQ(sea.zone_a.other_ships[y], others.a[y]) << y;
        EXPECT_EQ(sea.zone_b.other_ships[y], others.b[y]) << y;
      }
    }
  }
}

TEST(Sea, OneCompanyEndsAsTheSteadyPolicyOfItsNumber) {
  const std::pair<int32_t, int32_t> policies[] = {{2, 1}, {3, 1}, {4, 0}, {0, 0}};
  for (uint32_t game : kGames) {
    for (const auto& [a, b] : policies) {
      SCOPED_TRACE(std::to_string(game) + " " + std::to_string(a) + "+" + std::to_string(b));
      model::SteadyOutcome steady;
      ASSERT_TRUE(model::PlaySteadyPolicy(game, a, b, steady));
      const model::FinalFigures f = *model::SeaFinalFigures(PlaySea(game, 1, {Steady(a, b)}), 0);
      EXPECT_TRUE(SameBits(f.capital, steady.capital));
      EXPECT_EQ(f.verdict, steady.verdict);
      EXPECT_EQ(f.fall_a, steady.fall_a);
      EXPECT_EQ(f.fall_b, steady.fall_b);
    }
  }
}

TEST(Sea, EqualCompaniesEachSeeTheSingleGame) {
  for (int32_t n : {2, 7, 60}) {
    for (const NamedPlan& p : Plans()) {
      SCOPED_TRACE(std::to_string(n) + " " + p.name);
      const GameStateRecord single = PlaySingle(70036, p.plan);
      const Sea sea = PlaySea(70036, n, {p.plan});
      for (int32_t i = 0; i < n; ++i) ExpectSameRecord(*model::SeaCompanyView(sea, i), single);
    }
  }
}

// Year 1 of game 70036, two companies, no other ships (there are none in year 1):
//   company 0 sends its 3 ships to zone A;
//   company 1 buys a 4th ship (15000 - 15000 = 0 left), sends 2 to A and 2 to B.
// Zone A: n = (3 + 2) / 2 + 0 = 2.5; t = 1 - (2.5 - 1) / 100 = 0.985;
//   c = 0.985 × 3000 × 200 / 3000 = 197; left L = 3000 - 2.5 × 197 = 2507.5;
//   gap g = 492.5, v = 492.5 / 2400; next = (1 - v) × g + L = 3000 - 492.5² / 2400
//   = 3000 - 242556.25 / 2400 = 2898.934895833...
// Zone B: n = (0 + 2) / 2 = 1; t = 1; c = 200; L = 3500 - 200 = 3300;
//   next = 3500 - 200² / 2800 = 3485.714285714...
// Company 0: revenue 3 × 197 × 100 = 59100; money 15000 + 59100 - 3 × 7500 = 51600;
//   price of year 2 for 3 ships 15000.
// Company 1: revenue (2 × 197 + 2 × 200) × 100 = 79400; money 0 + 79400 - 2 × 7500 - 2 × 10000
//   = 44400; price of year 2 for 4 ships 15000 - 500 = 14500.
TEST(Sea, TwoUnequalCompaniesShareTheZonesByTheirAverageFleet) {
  std::optional<Sea> sea = model::NewSea(70036, 2);
  ASSERT_TRUE(sea.has_value());
  ASSERT_TRUE(model::DecideSeaYear(*sea, 0, SeaDecision{3, 0, 0, 0}).accepted());
  ASSERT_TRUE(model::DecideSeaYear(*sea, 1, SeaDecision{2, 2, 1, 0}).accepted());
  EXPECT_EQ(model::SeaCompanyView(*sea, 1)->Money, 0);
  ASSERT_TRUE(model::CloseSeaYear(*sea));

  EXPECT_EQ(sea->zone_a.ships[1], 2.5);
  EXPECT_DOUBLE_EQ(sea->zone_a.catch_per_ship[1], 197);
  EXPECT_DOUBLE_EQ(sea->zone_a.population[1], 2507.5);
  EXPECT_NEAR(sea->zone_a.population[2], 2898.934895833333, 1e-9);
  EXPECT_EQ(sea->zone_b.ships[1], 1);
  EXPECT_DOUBLE_EQ(sea->zone_b.catch_per_ship[1], 200);
  EXPECT_DOUBLE_EQ(sea->zone_b.population[1], 3300);
  EXPECT_NEAR(sea->zone_b.population[2], 3485.714285714286, 1e-9);

  const GameStateRecord c0 = *model::SeaCompanyView(*sea, 0);
  const GameStateRecord c1 = *model::SeaCompanyView(*sea, 1);
  EXPECT_DOUBLE_EQ(c0.RevenueByYear[1], 59100);
  EXPECT_DOUBLE_EQ(c0.Money, 51600);
  EXPECT_EQ(c0.ShipPrice, 15000);
  EXPECT_DOUBLE_EQ(c1.RevenueByYear[1], 79400);
  EXPECT_DOUBLE_EQ(c1.Money, 44400);
  EXPECT_EQ(c1.ShipPrice, 14500);
  EXPECT_EQ(c1.FleetByYear[1], 4);
  for (const GameStateRecord& c : {c0, c1}) {
    EXPECT_EQ(c.Year, 2);
    EXPECT_TRUE(SameBits(c.PopulationA, sea->zone_a.population));
    EXPECT_TRUE(SameBits(c.StartPopulationB, sea->zone_b.start_population));
    EXPECT_EQ(c.OtherShipsA, sea->zone_a.other_ships[2]);
    EXPECT_EQ(c.OtherShipsB, sea->zone_b.other_ships[2]);
    EXPECT_EQ(c.ShipsInZoneA[2] + c.ShipsInZoneB[2], 0) << "every year starts in port";
  }
  // The sea's draws are the single game's of the number: both zones stay healthy, so year 2
  // draws exactly as a single game of 70036 does.
  PlaySingle(70036, Steady(2, 1));
  const model::OtherShipsByYear single = model::OtherShipsOfGame(70036);
  EXPECT_EQ(sea->zone_a.other_ships[2], single.a[2]);
  EXPECT_EQ(sea->zone_b.other_ships[2], single.b[2]);
}

TEST(Sea, ANewSeaNeedsAGameNumberAndOneToSixtyCompanies) {
  struct Case {
    uint32_t game;
    int32_t companies;
    SeaRefusal refusal;
  };
  const Case cases[] = {
      {70036, 1, SeaRefusal::None},          {1, 60, SeaRefusal::None},
      {99999, 30, SeaRefusal::None},         {70036, 0, SeaRefusal::CompanyCount},
      {70036, 61, SeaRefusal::CompanyCount}, {70036, -1, SeaRefusal::CompanyCount},
      {0, 2, SeaRefusal::GameNumber},        {100000, 2, SeaRefusal::GameNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.game) + " " + std::to_string(c.companies));
    model::SeaAnswer answer;
    const std::optional<Sea> sea = model::NewSea(c.game, c.companies, &answer);
    EXPECT_EQ(answer.refusal, c.refusal);
    EXPECT_EQ(sea.has_value(), c.refusal == SeaRefusal::None);
    EXPECT_EQ(answer.reason.empty(), c.refusal == SeaRefusal::None);
    if (sea) {
      EXPECT_EQ(static_cast<int32_t>(sea->companies.size()), c.companies);
    }
  }
}

TEST(Sea, DecisionsOutsideTheRulesAreRefusedAndChangeNothing) {
  struct Case {
    int32_t company;
    SeaDecision decision;
    SeaRefusal refusal;
  };
  // Year 1: 3 ships, 15000 money, price 15000 (a sale brings 7500).
  const Case cases[] = {
      {0, {3, 0, 0, 0}, SeaRefusal::None},
      {1, {2, 2, 1, 0}, SeaRefusal::None},
      {0, {0, 0, 0, 3}, SeaRefusal::None},
      {0, {0, 0, 2, 2}, SeaRefusal::None},  // two sales pay for a second purchase
      {0, {4, 0, 0, 0}, SeaRefusal::Allocation},
      {0, {2, 2, 0, 0}, SeaRefusal::Allocation},
      {0, {2, 1, 0, 1}, SeaRefusal::Allocation},  // the sold ship is gone
      {0, {0, 0, 2, 0}, SeaRefusal::Money},
      {0, {0, 0, 2, 1}, SeaRefusal::Money},
      {0, {0, 0, 0, 4}, SeaRefusal::Selling},
      {0, {-1, 0, 0, 0}, SeaRefusal::Negative},
      {0, {0, 0, -1, 0}, SeaRefusal::Negative},
      {0, {0, 0, 0, -1}, SeaRefusal::Negative},
      {0, {std::numeric_limits<int32_t>::max(), 1, 0, 0}, SeaRefusal::Allocation},
      {-1, {0, 0, 0, 0}, SeaRefusal::Company},
      {2, {0, 0, 0, 0}, SeaRefusal::Company},
      {std::numeric_limits<int32_t>::max(), {0, 0, 0, 0}, SeaRefusal::Company},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.company) + ": " + std::to_string(c.decision.ships_a) + "+" +
                 std::to_string(c.decision.ships_b) + " +" + std::to_string(c.decision.bought) +
                 " -" + std::to_string(c.decision.sold));
    Sea sea = *model::NewSea(70036, 2);
    // An earlier decision stands when a later one is refused.
    ASSERT_TRUE(model::DecideSeaYear(sea, 0, SeaDecision{1, 1, 0, 0}).accepted());
    const GameStateRecord before = *model::SeaCompanyView(sea, 0);
    const model::SeaAnswer answer = model::DecideSeaYear(sea, c.company, c.decision);
    EXPECT_EQ(answer.refusal, c.refusal);
    EXPECT_EQ(answer.reason.empty(), c.refusal == SeaRefusal::None);
    if (c.refusal == SeaRefusal::None) {
      const GameStateRecord g = *model::SeaCompanyView(sea, c.company);
      EXPECT_EQ(g.Ships, 3 + c.decision.bought - c.decision.sold);
      EXPECT_EQ(g.Money, 15000 - 15000 * c.decision.bought + 7500 * c.decision.sold);
      EXPECT_EQ(g.ShipsInZoneA[1], c.decision.ships_a);
      EXPECT_EQ(g.ShipsInZoneB[1], c.decision.ships_b);
    } else {
      ExpectSameRecord(*model::SeaCompanyView(sea, 0), before);
    }
  }
}

TEST(Sea, AYearOfTheWindowsBecomesTheDecisionThatPlaysItAgain) {
  struct Case {
    const char* trades;  // B buys, S sells, b and s take one back, in the windows' order
    int32_t a, b;
    SeaDecision expected;
    bool same_money;  // false: a ship bought and sold again the sea never plays
  };
  // Year 1: 3 ships, 15000 money, price 15000 (a sale brings 7500).
  const Case cases[] = {
      {"", 1, 2, {1, 2, 0, 0}, true},      {"B", 4, 0, {4, 0, 1, 0}, true},
      {"SS", 0, 1, {0, 1, 0, 2}, true},    {"SSB", 1, 1, {1, 1, 1, 2}, true},
      {"SSBS", 0, 1, {0, 1, 1, 3}, true},  // the sea sells first: three sales, one purchase
      {"BbSSs", 2, 0, {2, 0, 0, 1}, true}, {"BSSSS", 0, 0, {0, 0, 0, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trades);
    Sea sea = *model::NewSea(70036, 1);
    const GameStateRecord start = *model::SeaCompanyView(sea, 0);
    GameStateRecord g = start;
    for (const char* t = c.trades; *t != '\0'; ++t) {
      switch (*t) {
        case 'B':
          g.ShipsBought = 0;  // each dialog counts its own
          ASSERT_TRUE(model::BuyOneShip(g));
          break;
        case 'S':
          g.ShipsSold = 0;
          ASSERT_TRUE(model::SellOneShip(g));
          break;
        case 'b':
          g.Ships -= 1;
          g.Money += g.ShipPrice;
          break;
        case 's':
          g.Ships += 1;
          g.Money -= g.ShipPrice * 0.5;
          break;
      }
    }
    g.ShipsInZoneA[1] = c.a;
    g.ShipsInZoneB[1] = c.b;
    const SeaDecision d = model::SeaDecisionOfYear(start, g);
    EXPECT_EQ(d.ships_a, c.expected.ships_a);
    EXPECT_EQ(d.ships_b, c.expected.ships_b);
    EXPECT_EQ(d.bought, c.expected.bought);
    EXPECT_EQ(d.sold, c.expected.sold);
    ASSERT_TRUE(model::DecideSeaYear(sea, 0, d).accepted());
    const GameStateRecord played = *model::SeaCompanyView(sea, 0);
    EXPECT_EQ(played.Ships, g.Ships);
    EXPECT_EQ(played.Money == g.Money, c.same_money);
  }
  // Money with a fraction in it (revenue is ships × catch × 100) still reads off whole trades.
  GameStateRecord start;
  model::InitGameRecord(start);
  start.Money = 123456.789012;
  start.ShipPrice = 14000;
  GameStateRecord g = start;
  ASSERT_TRUE(model::SellOneShip(g));
  ASSERT_TRUE(model::BuyOneShip(g));
  ASSERT_TRUE(model::BuyOneShip(g));
  const SeaDecision d = model::SeaDecisionOfYear(start, g);
  EXPECT_EQ(d.bought, 2);
  EXPECT_EQ(d.sold, 1);
}

TEST(Sea, ALaterDecisionOfTheYearStartsAgainFromTheYearsStart) {
  Sea sea = *model::NewSea(70036, 1);
  ASSERT_TRUE(model::DecideSeaYear(sea, 0, SeaDecision{0, 0, 1, 0}).accepted());
  ASSERT_TRUE(model::DecideSeaYear(sea, 0, SeaDecision{4, 0, 1, 0}).accepted());
  EXPECT_EQ(model::SeaCompanyView(sea, 0)->Ships, 4);
  EXPECT_EQ(model::SeaCompanyView(sea, 0)->Money, 0);
  ASSERT_TRUE(model::DecideSeaYear(sea, 0, SeaDecision{1, 0, 0, 1}).accepted());
  EXPECT_EQ(model::SeaCompanyView(sea, 0)->Ships, 2);
  EXPECT_EQ(model::SeaCompanyView(sea, 0)->Money, 22500);
}

TEST(Sea, AFinishedSeaRefusesDecisionsAndHasFinalFigures) {
  Sea sea = *model::NewSea(12345, 3);
  EXPECT_FALSE(model::SeaFinalFigures(sea, 0).has_value()) << "not before the end";
  for (int y = 1; y <= model::LastYear; ++y) ASSERT_TRUE(model::CloseSeaYear(sea));
  EXPECT_EQ(sea.year, model::LastYear);
  EXPECT_FALSE(model::CloseSeaYear(sea));
  const model::SeaAnswer answer = model::DecideSeaYear(sea, 0, SeaDecision{});
  EXPECT_EQ(answer.refusal, SeaRefusal::GameOver);
  EXPECT_FALSE(answer.reason.empty());
  EXPECT_TRUE(model::SeaFinalFigures(sea, 2).has_value());
  EXPECT_FALSE(model::SeaFinalFigures(sea, 3).has_value());
  EXPECT_FALSE(model::SeaCompanyView(sea, -1).has_value());
  Sea never_made;
  EXPECT_FALSE(model::CloseSeaYear(never_made)) << "a sea not made by NewSea has no year";
  // Nobody decided anything: every year all ships idled in port.
  EXPECT_EQ(model::SeaCompanyView(sea, 1)->Money, 15000 - 15 * 3 * 5500);
}

TEST(Sea, PlayingASeaLeavesTheRunningGameAndItsDrawsAlone) {
  model::ResetGameState();
  model::InitGameState();
  GameState.Money = 1234.5;
  GameState.ShipsInZoneA[1] = 2;
  const GameStateRecord before = GameState;
  platform::RandSeed(4242);
  const Sea sea = PlaySea(777, 4, {Grow, Sparse, SellAndIdle, Steady(1, 1)});
  EXPECT_TRUE(sea.finished);
  EXPECT_EQ(platform::RandState(), 4242u);
  ExpectSameRecord(GameState, before);
}

}  // namespace
