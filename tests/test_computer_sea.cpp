// A game against computer companies in the runner: the pupil's screens run on the sea's model,
// each year closed with the computers' decisions, to the same figures as the sea played alone.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/local_sea.h"
#include "app/sea_debrief.h"
#include "model/computer_company.h"
#include "model/sea.h"
#include "model/steady_policy.h"
#include "support.h"

namespace {

using Json = nlohmann::json;

// The sea the runner should have played: the pupil sends `a` ships to zone A each year and
// buys nothing; the computers decide as their behaviours do.
model::Sea PlayedAlone(uint32_t game, const std::vector<model::ComputerBehaviour>& computers,
                       int a) {
  std::optional<model::Sea> sea = model::NewSea(game, static_cast<int32_t>(computers.size()) + 1);
  const model::SteadyOutcome steady = model::BestSteadyPolicy(game);
  for (int y = 1; y <= model::LastYear; ++y) {
    EXPECT_TRUE(model::DecideSeaYear(*sea, 0, {a, 0, 0, 0}).accepted());
    for (size_t i = 0; i < computers.size(); ++i) {
      const auto c = static_cast<int32_t>(i + 1);
      EXPECT_TRUE(
          model::DecideSeaYear(*sea, c, model::ComputerDecision(*sea, c, computers[i], steady))
              .accepted());
    }
    EXPECT_TRUE(model::CloseSeaYear(*sea));
  }
  return *sea;
}

TEST(ComputerSea, TheRunnersGameIsTheSeasFirstCompany) {
  const std::string scratch = testsupport::MakeScratchDir("computer_sea");
  // Two ships to zone A every year: in F4 zone A is chosen, ↑ sends a ship, Esc closes it.
  std::vector<std::string> lines = {"game 417", "sea careful greedy greedy imitator", "key x"};
  for (int y = 1; y <= model::LastYear; ++y) {
    lines.insert(lines.end(), {"key F4", "key Up", "key Up", "key Esc"});
    if (y == model::LastYear) lines.push_back("dump " + scratch + "/year15.json");
    lines.push_back("key F8");
    if (y < model::LastYear) lines.push_back("key Esc");
  }
  lines.push_back("dump " + scratch + "/final.json");
  const testsupport::RunResult r = testsupport::RunScript(lines);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const model::Sea sea =
      PlayedAlone(417,
                  {model::ComputerBehaviour::Careful, model::ComputerBehaviour::Greedy,
                   model::ComputerBehaviour::Greedy, model::ComputerBehaviour::Imitator},
                  2);
  const model::GameStateRecord& want = sea.companies[0].figures;
  std::ifstream in(scratch + "/final.json");
  const Json got = Json::parse(in, nullptr, false);
  ASSERT_FALSE(got.is_discarded());
  const Json& g = got["GameState"];
  EXPECT_DOUBLE_EQ(g["Money"].get<double>(), want.Money);
  for (int y = 1; y <= model::LastYear; ++y) {
    EXPECT_EQ(g["ShipsInZoneA"][y - 1].get<int>(), 2) << "year " << y;
    EXPECT_DOUBLE_EQ(g["MoneyByYear"][y - 1].get<double>(), want.MoneyByYear[y]) << "year " << y;
    EXPECT_DOUBLE_EQ(g["PopulationA"][y - 1].get<double>(), want.PopulationA[y]) << "year " << y;
    EXPECT_DOUBLE_EQ(g["CatchPerShipA"][y - 1].get<double>(), want.CatchPerShipA[y])
        << "year " << y;
  }
  // The greedy companies crowd zone A: the pupil's catch there is below the single game's.
  EXPECT_LT(want.CatchPerShipA[3], 196.0);
}

TEST(ComputerSea, ScriptsThatCannotMakeASea) {
  struct Case {
    std::vector<std::string> lines;
    const char* error;
  };
  const std::string too_many = [] {
    std::string s = "sea";
    for (int i = 0; i < 60; ++i) s += " greedy";
    return s;
  }();
  const Case cases[] = {
      {{"sea"}, "line 1: missing argument"},
      {{"sea careful clever"}, "line 1: not a list of 1 to 59 computer companies"},
      {{too_many}, "line 1: not a list of 1 to 59 computer companies"},
      {{"key x", "sea greedy"}, "line 2: allowed only before the first event"},
      {{"sea greedy", "keep k.kept"}, "line 2: a sea with computer companies is not kept"},
      {{"continue k.kept", "sea greedy"}, "line 2: a sea with computer companies is not kept"},
  };
  for (const Case& c : cases) {
    const testsupport::RunResult r = testsupport::RunScript(c.lines);
    EXPECT_EQ(r.exit_code, 2) << c.lines.back();
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

// The debrief of a sea: every closed year's figures as the model has them, the rules marked,
// the names escaped, and the two what-ifs of the whole sea playing one way.
TEST(SeaDebrief, TheStoryOfASea) {
  std::optional<model::Sea> sea = model::NewSea(417, 3);
  ASSERT_TRUE(sea);
  const model::SteadyOutcome steady = model::BestSteadyPolicy(417);
  ASSERT_TRUE(
      model::SetSeaRule(*sea, {model::SeaZoneId::A, 6, model::ZoneRuleKind::Closed, 0}).accepted());
  for (int y = 1; y <= model::LastYear; ++y) {
    for (int32_t c = 0; c < 3; ++c) {
      const auto b = static_cast<model::ComputerBehaviour>(c);
      model::DecideSeaYear(*sea, c, model::ComputerDecision(*sea, c, b, steady));
    }
    ASSERT_TRUE(model::CloseSeaYear(*sea));
  }
  const std::string html = app::SeaDebriefHtml(*sea, {"<b>Маша</b>", "x;=1+1",
                                                      "\xE2\x80\xAE"
                                                      "evil"});
  EXPECT_NE(html.find("&lt;b&gt;Маша&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<b>Маша"), std::string::npos);
  EXPECT_EQ(html.find("\xE2\x80\xAE"), std::string::npos);  // no direction override survives
  EXPECT_NE(html.find("Зона А закрыта с 6-го года"), std::string::npos);
  EXPECT_NE(html.find("если бы все компании играли осторожно: капитал " +
                      std::to_string(std::llround(static_cast<double>(steady.capital)))),
            std::string::npos);
  EXPECT_NE(html.find("если бы все жадничали"), std::string::npos);
  // Year 7's row: zone A's start stock as the sea has it.
  char row[160];
  std::snprintf(
      row, sizeof row,
      "<td class=\"n\">7</td><td>Зона А закрыта с 6-го года</td><td class=\"n\">%.0f</td>",
      static_cast<double>(sea->zone_a.start_population[7]));
  EXPECT_NE(html.find(row), std::string::npos) << row;
  // The careful what-if is the steady policy; the greedy one empties zone A.
  const app::SeaAlternatives alt = app::SeaAlternativesOf(417);
  EXPECT_EQ(alt.careful.capital, steady.capital);
  EXPECT_GT(alt.greedy.fall_a, alt.careful.fall_a);
}

}  // namespace
