// The rules a teacher sets for a shared sea and the computer companies that fish beside the
// pupils: what is refused and why, what a company that did not decide is cut to, and what each
// behaviour decides.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/computer_company.h"
#include "model/sea.h"
#include "model/sea_rules.h"
#include "model/steady_policy.h"

namespace {

using model::ComputerBehaviour;
using model::Sea;
using model::SeaDecision;
using model::SeaRules;
using model::SeaZoneId;
using model::ZoneRule;
using model::ZoneRuleKind;

ZoneRule Closed(SeaZoneId zone, int from) {
  return {zone, static_cast<int16_t>(from), ZoneRuleKind::Closed, 0};
}
ZoneRule Quota(SeaZoneId zone, int from, int32_t q) {
  return {zone, static_cast<int16_t>(from), ZoneRuleKind::Quota, q};
}
ZoneRule Open(SeaZoneId zone, int from) {
  return {zone, static_cast<int16_t>(from), ZoneRuleKind::Open, 0};
}

TEST(SeaRules, TheRuleInForceAndItsWords) {
  SeaRules r;
  r.rules = {Closed(SeaZoneId::A, 6), Quota(SeaZoneId::B, 3, 2), Open(SeaZoneId::A, 10),
             Quota(SeaZoneId::B, 12, 1), Quota(SeaZoneId::B, 12, 21)};  // the last of a year wins
  struct Case {
    int year;
    int32_t a, b;
    const char* breach;
  };
  const Case cases[] = {
      {1, 50, 50, ""},
      {3, 9, 2, ""},
      {3, 0, 3, "В зоне Б не больше 2 судов компании"},
      {6, 1, 0, "Зона А закрыта с 6-го года"},
      {9, 1, 3, "Зона А закрыта с 6-го года"},  // zone A is told of first
      {9, 0, 2, ""},
      {10, 7, 2, ""},
      {12, 0, 21, ""},
      {15, 0, 22, "В зоне Б не больше 21 судна компании"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model::RuleBreach(r, c.year, c.a, c.b), c.breach) << "year " << c.year;
    int32_t a = c.a, b = c.b;
    model::FitToRules(r, c.year, a, b);
    EXPECT_EQ(model::RuleBreach(r, c.year, a, b), "") << "year " << c.year;
  }
  EXPECT_EQ(model::RulesInForce(r, 2), std::vector<std::string>{});
  EXPECT_EQ(model::RulesInForce(r, 7),
            (std::vector<std::string>{"Зона А закрыта с 6-го года",
                                      "Зона Б: не больше 2 судов компании с 3-го года"}));
  EXPECT_EQ(model::RulesInForce(r, 11),
            std::vector<std::string>{"Зона Б: не больше 2 судов компании с 3-го года"});
}

TEST(SeaRules, WhenARuleCanBeSet) {
  std::optional<Sea> sea = model::NewSea(417, 2);
  ASSERT_TRUE(sea);
  // Before anybody decides, a rule may govern the first year.
  EXPECT_TRUE(model::SetSeaRule(*sea, Quota(SeaZoneId::A, 1, 2)).accepted());
  ASSERT_TRUE(model::DecideSeaYear(*sea, 0, {2, 1, 0, 0}).accepted());
  const model::SeaAnswer late = model::SetSeaRule(*sea, Closed(SeaZoneId::B, 1));
  EXPECT_EQ(late.refusal, model::SeaRefusal::Rules);
  EXPECT_EQ(late.reason, "Этот год уже начался: правило можно ввести не раньше 2-го года.");
  EXPECT_FALSE(model::SetSeaRule(*sea, Closed(SeaZoneId::B, 16)).accepted());
  EXPECT_FALSE(model::SetSeaRule(*sea, Quota(SeaZoneId::B, 4, 0)).accepted());
  EXPECT_FALSE(model::SetSeaRule(*sea, Quota(SeaZoneId::B, 4, -3)).accepted());
  EXPECT_EQ(sea->rules.rules.size(), 1u);
  EXPECT_TRUE(model::SetSeaRule(*sea, Closed(SeaZoneId::B, 2)).accepted());
}

// Two companies; the teacher closes zone A from year 3 and allows two ships of each company in
// zone B from year 4. Company 0 decides every year within the rules; company 1 decides only in
// year 1 (3 ships to A) and is then cut each year: its repeated allocation goes to port.
TEST(SeaRules, TwoCompaniesUnderAClosureAndAQuota) {
  std::optional<Sea> sea = model::NewSea(417, 2);
  ASSERT_TRUE(sea);
  ASSERT_TRUE(model::SetSeaRule(*sea, Closed(SeaZoneId::A, 3)).accepted());
  ASSERT_TRUE(model::SetSeaRule(*sea, Quota(SeaZoneId::B, 4, 2)).accepted());
  ASSERT_TRUE(model::DecideSeaYear(*sea, 1, {3, 0, 0, 0}).accepted());
  struct Year {
    SeaDecision tried;  // company 0's first try, refused when `why` is given
    const char* why;
    SeaDecision kept;
    int32_t c1_a, c1_b;  // where company 1's repeated ships go
  };
  const Year years[] = {
      {{2, 1, 0, 0}, "", {2, 1, 0, 0}, 3, 0},
      {{2, 1, 0, 0}, "", {2, 1, 0, 0}, 3, 0},
      {{1, 2, 0, 0}, "Зона А закрыта с 3-го года", {0, 3, 0, 0}, 0, 0},
      {{0, 3, 0, 0}, "В зоне Б не больше 2 судов компании", {0, 2, 0, 0}, 0, 0},
      {{0, 2, 0, 0}, "", {0, 2, 0, 0}, 0, 0},
  };
  for (int y = 1; y <= 5; ++y) {
    const Year& e = years[y - 1];
    const model::SeaAnswer first = model::DecideSeaYear(*sea, 0, e.tried);
    EXPECT_EQ(first.reason, e.why) << "year " << y;
    if (!first.accepted()) {
      EXPECT_EQ(first.refusal, model::SeaRefusal::Rules);
      ASSERT_TRUE(model::DecideSeaYear(*sea, 0, e.kept).accepted()) << "year " << y;
    }
    ASSERT_TRUE(model::CloseSeaYear(*sea));
    const auto c0 = sea->companies[0].figures;
    const auto c1 = sea->companies[1].figures;
    EXPECT_EQ(c0.ShipsInZoneA[y], e.kept.ships_a) << "year " << y;
    EXPECT_EQ(c0.ShipsInZoneB[y], e.kept.ships_b) << "year " << y;
    EXPECT_EQ(c1.ShipsInZoneA[y], e.c1_a) << "year " << y;
    EXPECT_EQ(c1.ShipsInZoneB[y], e.c1_b) << "year " << y;
    EXPECT_EQ(c1.Ships, 3);
  }
  // Closed from year 3: the zone rests, n is the other ships alone.
  EXPECT_EQ(sea->zone_a.ships[3], sea->zone_a.other_ships[3]);
}

// Rules that open what is open already change nothing: every figure of every company equals
// the sea's without rules, to the bit.
TEST(SeaRules, OpenRulesChangeNothing) {
  for (const uint32_t game : {1u, 417u, 4242u, 99999u}) {
    std::optional<Sea> plain = model::NewSea(game, 3);
    std::optional<Sea> ruled = model::NewSea(game, 3);
    ASSERT_TRUE(plain && ruled);
    ASSERT_TRUE(model::SetSeaRule(*ruled, Open(SeaZoneId::A, 1)).accepted());
    ASSERT_TRUE(model::SetSeaRule(*ruled, Open(SeaZoneId::B, 1)).accepted());
    for (int y = 1; y <= model::LastYear; ++y) {
      for (int32_t c = 0; c < 3; ++c) {
        const SeaDecision d{c, y % 3, y == 1 ? c : 0, 0};
        EXPECT_EQ(model::DecideSeaYear(*plain, c, d).accepted(),
                  model::DecideSeaYear(*ruled, c, d).accepted());
      }
      ASSERT_TRUE(model::CloseSeaYear(*plain));
      ASSERT_TRUE(model::CloseSeaYear(*ruled));
    }
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_EQ(std::memcmp(&plain->companies[c].figures, &ruled->companies[c].figures,
                            sizeof(model::GameStateRecord)),
                0)
          << "game " << game << " company " << c;
    }
  }
}

TEST(ComputerCompanies, NamesReadBack) {
  for (const ComputerBehaviour b :
       {ComputerBehaviour::Careful, ComputerBehaviour::Greedy, ComputerBehaviour::Imitator}) {
    EXPECT_EQ(model::ComputerBehaviourOfName(model::ComputerBehaviourName(b)), b);
  }
  EXPECT_EQ(model::ComputerBehaviourOfName("g"), ComputerBehaviour::Greedy);
  EXPECT_FALSE(model::ComputerBehaviourOfName("Хитрая"));
}

TEST(ComputerCompanies, DecisionsForATableOfStates) {
  model::SteadyOutcome steady;
  steady.ships_a = 2;
  steady.ships_b = 3;
  steady.fleet = 5;
  std::optional<Sea> sea = model::NewSea(417, 3);
  ASSERT_TRUE(sea);
  // Year 1: 15000 buys one ship at 15000.
  struct Case {
    ComputerBehaviour b;
    SeaDecision want;
  };
  const Case year1[] = {
      {ComputerBehaviour::Careful, {2, 2, 1, 0}},  // a fleet of 4, zone B gets what is left
      {ComputerBehaviour::Greedy, {4, 0, 1, 0}},
      {ComputerBehaviour::Imitator, {2, 1, 0, 0}},  // nobody to imitate: the careful start
                                                    // within the first fleet
  };
  for (const Case& c : year1) {
    const SeaDecision d = model::ComputerDecision(*sea, 0, c.b, steady);
    EXPECT_EQ(d.ships_a, c.want.ships_a) << model::ComputerBehaviourName(c.b);
    EXPECT_EQ(d.ships_b, c.want.ships_b) << model::ComputerBehaviourName(c.b);
    EXPECT_EQ(d.bought, c.want.bought) << model::ComputerBehaviourName(c.b);
    EXPECT_EQ(d.sold, 0);
    EXPECT_TRUE(model::DecideSeaYear(*sea, 0, d).accepted());
  }
  ASSERT_TRUE(model::DecideSeaYear(*sea, 0, {3, 0, 0, 0}).accepted());
  ASSERT_TRUE(model::DecideSeaYear(*sea, 1, {1, 2, 0, 0}).accepted());
  ASSERT_TRUE(model::DecideSeaYear(*sea, 2, {0, 0, 0, 0}).accepted());
  ASSERT_TRUE(model::CloseSeaYear(*sea));
  // Year 2: the imitator (company 2) takes the others' average: A (3 + 1) / 2 = 2,
  // B (0 + 2) / 2 = 1; cut by a closed zone A to none there.
  SeaDecision d = model::ComputerDecision(*sea, 2, ComputerBehaviour::Imitator, steady);
  EXPECT_EQ(d.ships_a, 2);
  EXPECT_EQ(d.ships_b, 1);
  EXPECT_EQ(d.bought, 0);
  ASSERT_TRUE(model::SetSeaRule(*sea, Closed(SeaZoneId::A, 3)).accepted());
  ASSERT_TRUE(model::CloseSeaYear(*sea));
  for (const ComputerBehaviour b :
       {ComputerBehaviour::Careful, ComputerBehaviour::Greedy, ComputerBehaviour::Imitator}) {
    d = model::ComputerDecision(*sea, 1, b, steady);
    EXPECT_EQ(d.ships_a, 0) << model::ComputerBehaviourName(b);
    EXPECT_TRUE(model::DecideSeaYear(*sea, 1, d).accepted()) << model::ComputerBehaviourName(b);
  }
}

// A sea of computer companies alone plays to its end with every decision accepted.
TEST(ComputerCompanies, AWholeSeaOfThem) {
  const model::SteadyOutcome steady = model::BestSteadyPolicy(417);
  std::optional<Sea> sea = model::NewSea(417, 6);
  ASSERT_TRUE(sea);
  ASSERT_TRUE(model::SetSeaRule(*sea, Quota(SeaZoneId::A, 5, 1)).accepted());
  for (int y = 1; y <= model::LastYear; ++y) {
    for (int32_t c = 0; c < 6; ++c) {
      const auto b = static_cast<ComputerBehaviour>(c % 3);
      const SeaDecision d = model::ComputerDecision(*sea, c, b, steady);
      EXPECT_TRUE(model::DecideSeaYear(*sea, c, d).accepted()) << "year " << y << " company " << c;
    }
    ASSERT_TRUE(model::CloseSeaYear(*sea));
  }
  EXPECT_TRUE(sea->finished);
  for (int y = 5; y <= model::LastYear; ++y) {
    for (const auto& c : sea->companies) EXPECT_LE(c.figures.ShipsInZoneA[y], 1);
  }
}

}  // namespace
