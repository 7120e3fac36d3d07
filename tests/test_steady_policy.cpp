// The best steady policy against a search written here from the rules: every allocation that the
// first year's money can equip, each played fifteen years on the other ships the game's number
// draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "model/game_state.h"
#include "model/steady_policy.h"
#include "platform/machine.h"
#include "support.h"

namespace {

// Outcome of one allocation. The amounts left are those of the last year played, and they feed
// both the verdict and the percentages of fall.
struct Reference {
  long a = 0, b = 0;
  double capital = 0;
  double left_a = 0, left_b = 0;
  int verdict = 0;
};

// At or below the threshold the others stay away and no random number is drawn, which shifts every
// later draw of the game. Otherwise the base and the range grow with the year, with steps after
// years 5 and 10.
int OthersOf(int year, double population, double threshold) {
  if (population <= threshold) return 0;
  if (year <= 5) return platform::Random(4);
  if (year <= 10) return platform::Random(4) + 1;
  return platform::Random(5) + 1;
}

// False when the first year's money cannot buy the fleet.
bool PlayReference(uint32_t game, long a, long b, Reference& r) {
  // With 15000 in hand and a price of 15000 exactly one ship can be added to the three, so four is
  // the largest fleet. For a = 3, b = 3 the money is gone at the fourth ship and the policy is
  // refused, with r left untouched.
  double money = 15000, price = 15000;
  long ships = 3;
  while (ships < a + b && money >= price) {
    money -= price;
    ++ships;
  }
  if (ships < a + b) return false;
  // Seeded anew for every allocation, so the result does not depend on what was tried before.
  platform::RandSeed(platform::SeedOfGame(game));
  double pop_a = 3000, pop_b = 3500;
  int others_a = 0, others_b = 0;
  for (int year = 1; year <= 15; ++year) {
    const testsupport::ZoneYear za = testsupport::FishZone(pop_a, a + others_a, 3000, 2400);
    const testsupport::ZoneYear zb = testsupport::FishZone(pop_b, b + others_b, 3500, 2800);
    money += (a * za.catch_per_ship + b * zb.catch_per_ship) * 100;
    // The third argument is the ships left in port: with a + b = 2 and three ships, one is idle
    // and still passed to the costs.
    money -= testsupport::YearlyCosts(a, b, ships - a - b);
    r.left_a = za.left;
    r.left_b = zb.left;
    pop_a = za.next;
    pop_b = zb.next;
    // No sixteenth year follows, so the last price and the last draws are those made at the end of
    // year 14. Zone A draws before zone B; swapping them would give each zone the other's numbers.
    if (year < 15) {
      price = testsupport::ShipPrice(ships);
      others_a = OthersOf(year + 1, pop_a, 600);
      others_b = OthersOf(year + 1, pop_b, 700);
    }
  }
  r.a = a;
  r.b = b;
  r.capital = static_cast<double>(ships) * price + money;
  r.verdict = testsupport::Verdict(r.capital, r.left_a, r.left_b);
  return true;
}

// Lower is better: verdict 1 is rank 0, 2 is rank 1, 3 to 6 share rank 2, and the rest are rank 3.
int GradeRank(int verdict) {
  return verdict == 1 ? 0 : verdict == 2 ? 1 : verdict <= 6 ? 2 : 3;
}

// Tries 441 pairs, far more than can be paid for; only the 15 with a + b of at most 4 get played.
// The wide range keeps the limit in the money rule and not in the loop.
Reference SearchReference(uint32_t game) {
  Reference best;
  bool found = false;
  for (long a = 0; a <= 20; ++a) {
    for (long b = 0; b <= 20; ++b) {
      Reference r;
      if (!PlayReference(game, a, b, r)) continue;
      // Grade comes first and capital only decides within a grade, so a richer company with a
      // worse grade loses. The comparison is strict: on a tie the pair found first stays, with the
      // smaller a, then the smaller b.
      const bool better =
          !found || GradeRank(r.verdict) < GradeRank(best.verdict) ||
          (GradeRank(r.verdict) == GradeRank(best.verdict) && r.capital > best.capital);
      if (better) best = r;
      found = true;
    }
  }
  return best;
}

TEST(SteadyPolicy, MatchesAnIndependentSearchOverManyGames) {
  const uint32_t games[] = {1, 2, 3, 500, 501, 777, 12031, 40086, 70036, 86059, 99998, 99999};
  std::set<int> verdicts;
  std::set<std::pair<int, int>> allocations;
  for (uint32_t game : games) {
    SCOPED_TRACE("game " + std::to_string(game));
    const Reference want = SearchReference(game);
    const model::SteadyOutcome got = model::BestSteadyPolicy(game);
    EXPECT_EQ(got.ships_a, want.a);
    EXPECT_EQ(got.ships_b, want.b);
    // The tolerance is relative, one millionth of the capital, as the two computations may round
    // differently.
    EXPECT_NEAR(got.capital, want.capital, 1e-6 * std::fabs(want.capital));
    EXPECT_EQ(got.verdict, want.verdict);
    // The fall is a rounded percentage of the starting stock: 2400 left of 3000 gives 100 - 80 =
    // 20.
    EXPECT_EQ(got.fall_a, std::llround(100 - want.left_a * 100 / 3000));
    EXPECT_EQ(got.fall_b, std::llround(100 - want.left_b * 100 / 3500));
    // The three ships owned at the start are never sold, so the fleet is 3 even when fewer are
    // sent out.
    EXPECT_EQ(got.fleet, std::max(3L, want.a + want.b));
    verdicts.insert(got.verdict);
    allocations.insert({got.ships_a, got.ships_b});
  }
  // The table must not be one kind of game only.
  EXPECT_GT(verdicts.size(), 1u);
  EXPECT_GT(allocations.size(), 1u);
}

// The state is set to values unlike a new game's, so a reset or a leftover of the fifteen
// simulated years would show.
TEST(SteadyPolicy, LeavesTheRunningGameAndItsDrawsAsFound) {
  model::ResetGameState();
  model::InitGameState();
  model::GameState.Year = 7;
  model::GameState.Money = 12345.5;
  model::GameState.ShipsInZoneA[7] = 2;
  model::GameState.OtherShipsB = 4;
  const model::GameStateRecord before = model::GameState;
  platform::RandSeed(987654);
  // Learns which number follows this seed, then the seed is set again. The calls below must put
  // the generator back for the last check to draw the same number.
  const int next_draw = platform::Random(1000);
  platform::RandSeed(987654);

  model::SteadyOutcome o;
  EXPECT_TRUE(model::PlaySteadyPolicy(70036, 2, 1, o));
  EXPECT_FALSE(model::PlaySteadyPolicy(70036, 3, 3, o)) << "six ships cannot be bought";
  model::BestSteadyPolicy(70036);

  EXPECT_EQ(std::memcmp(&before, &model::GameState, sizeof before), 0);
  EXPECT_EQ(platform::Random(1000), next_draw);
}

// Covers both kinds of refusal, a negative count and a fleet of five, one more than the money
// allows. The 99 is a marker that must survive.
TEST(SteadyPolicy, RefusedPolicyLeavesTheOutcomeUntouched) {
  model::SteadyOutcome o;
  o.ships_a = 99;
  EXPECT_FALSE(model::PlaySteadyPolicy(1, -1, 0, o));
  EXPECT_FALSE(model::PlaySteadyPolicy(1, 5, 0, o));
  EXPECT_EQ(o.ships_a, 99);
}

TEST(SteadyPolicy, GradesFollowTheVerdictsLastWords) {
  // All ten verdicts are listed, so both edges of each group are checked; the groups are the same
  // as in GradeRank above.
  const struct {
    int verdict;
    const char* words;
  } cases[] = {{1, "отлично"},
               {2, "хорошо"},
               {3, "удовлетворительно"},
               {4, "удовлетворительно"},
               {5, "удовлетворительно"},
               {6, "удовлетворительно"},
               {7, "неудовлетворительно"},
               {8, "неудовлетворительно"},
               {9, "неудовлетворительно"},
               {10, "неудовлетворительно"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(model::GradeWords(model::GradeOfVerdict(c.verdict)), c.words) << c.verdict;
  }
}

}  // namespace
