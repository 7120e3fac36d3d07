// A game against computer companies in the runner: the pupil's screens run on the sea's model,
// each year closed with the computers' decisions, to the same figures as the sea played alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/local_sea.h"
#include "app/sea_debrief.h"
#include "app/start_flow.h"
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

namespace {

using model::ComputerBehaviour;
constexpr ComputerBehaviour C = ComputerBehaviour::Careful;
constexpr ComputerBehaviour G = ComputerBehaviour::Greedy;
constexpr ComputerBehaviour I = ComputerBehaviour::Imitator;

// The start page's sea: the three counts as typed, the name and number as on the form, what
// the press gives; a kept game stays where it is, with nothing asked about it.
TEST(StartFlowSea, TheCountsGiveTheSeaOrTheReasonWhyNot) {
  struct Case {
    const char* careful;
    const char* greedy;
    const char* imitators;
    const char* name;
    const char* number;
    platform::StartStep step;
    platform::StartField field;
    std::vector<ComputerBehaviour> computers;
    uint32_t game;
  } cases[] = {
      {"1",
       "2",
       "1",
       "Маша",
       "",
       platform::StartStep::NewGame,
       platform::StartField::None,
       {C, G, G, I},
       0},
      {" 3",
       "",
       "0 ",
       "Маша",
       "417",
       platform::StartStep::NewGame,
       platform::StartField::None,
       {C, C, C},
       417},
      {"0", "9", "", "Маша", "12", platform::StartStep::NewGame, platform::StartField::None,
       std::vector<ComputerBehaviour>(9, G), 12},
      {"1", "1", "", "Маша", "", platform::StartStep::Refused, platform::StartField::Sea, {}, 0},
      {"5", "5", "", "Маша", "", platform::StartStep::Refused, platform::StartField::Sea, {}, 0},
      {"1", "x", "2", "Маша", "", platform::StartStep::Refused, platform::StartField::Sea, {}, 0},
      {"1", "12", "", "Маша", "", platform::StartStep::Refused, platform::StartField::Sea, {}, 0},
      {"-1", "4", "", "Маша", "", platform::StartStep::Refused, platform::StartField::Sea, {}, 0},
      {"1", "2", "1", "  ", "", platform::StartStep::Refused, platform::StartField::Name, {}, 0},
      {"1",
       "2",
       "1",
       "Маша",
       "100000",
       platform::StartStep::Refused,
       platform::StartField::Number,
       {},
       0},
  };
  for (const Case& c : cases) {
    app::StartFacts facts;
    facts.kept_game = 500;  // another game kept: the sea does not replace it
    facts.kept_year = 4;
    facts.name_required = true;
    app::StartFlow flow(facts);
    app::SeaMix mix;
    // A field that holds no count gives the mix the page then sends: none.
    if (!app::SeaMixOfTexts(c.careful, c.greedy, c.imitators, mix)) mix = {};
    std::vector<ComputerBehaviour> computers{C};
    const platform::StartAnswer a = flow.PressSea(c.name, c.number, mix, computers);
    const std::string what = std::string(c.careful) + "/" + c.greedy + "/" + c.imitators;
    EXPECT_EQ(a.step, c.step) << what;
    EXPECT_EQ(a.field, c.field) << what;
    EXPECT_EQ(computers, c.computers) << what;
    EXPECT_EQ(a.game, c.game) << what;
    if (c.field == platform::StartField::Sea) {
      EXPECT_EQ(a.line, app::kSeaMixRefusal);
    }
  }
}

TEST(ComputerSea, TheMakeupIsReadBackOnlyAsItIsWritten) {
  struct Case {
    std::vector<ComputerBehaviour> computers;
    const char* text;
  } cases[] = {
      {{G}, "1 компьютерная компания: Жадная"},
      {{C, G, G, I}, "4 компьютерные компании: Осторожная, Жадная, Жадная, Подражатель"},
      {std::vector<ComputerBehaviour>(5, I),
       "5 компьютерных компаний: Подражатель, Подражатель, Подражатель, Подражатель, Подражатель"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model::SeaMakeup(c.computers), c.text);
    EXPECT_EQ(model::ComputersOfSeaMakeup(c.text), c.computers) << c.text;
  }
  for (const char* other : {"", ":", "1 компьютерная компания: ", "2 компьютерные компании: Жадная",
                            "1 компьютерная компания: g", "1 компьютерная компания: Жадная, ",
                            "1 компьютерные компании: Жадная", "1 компьютерная компания:Жадная"}) {
    EXPECT_FALSE(model::ComputersOfSeaMakeup(other)) << other;
  }
}

// The line beside the picture: the make-up, then the others' average after a closed year.
TEST(ComputerSea, TheLineBesideThePictureNamesTheOthersAverage) {
  app::LocalSea sea;
  app::GameStart start;
  ASSERT_TRUE(sea.Start(417, {G, G, I}, start));
  EXPECT_EQ(start.sea_makeup, "3 компьютерные компании: Жадная, Жадная, Подражатель");
  EXPECT_EQ(sea.OthersLine(), "Море: 3 компьютерные компании: Жадная, Жадная, Подражатель");
  EXPECT_EQ(sea.CompanyNames(""),
            (std::vector<std::string>{"Вы", "Жадная 2", "Жадная 3", "Подражатель 4"}));
  // The pupil's year is played outside any game here: the sea's own decisions stand for it.
  model::Sea copy = sea.sea();
  const model::SteadyOutcome steady = model::BestSteadyPolicy(417);
  const std::vector<ComputerBehaviour> all{G, G, I};
  for (int32_t c = 1; c <= 3; ++c) {
    model::DecideSeaYear(copy, c, model::ComputerDecision(copy, c, all[c - 1], steady));
  }
  model::CloseSeaYear(copy);
  double a = 0, b = 0;
  for (int32_t c = 1; c <= 3; ++c) {
    a += copy.companies[c].figures.ShipsInZoneA[1];
    b += copy.companies[c].figures.ShipsInZoneB[1];
  }
  EXPECT_GT(a, 0);
  // One decimal with a comma, none for a whole number.
  const auto ru = [](double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", x);
    std::string s = text;
    s[s.find('.')] = ',';
    return s.substr(s.size() - 2) == ",0" ? s.substr(0, s.size() - 2) : s;
  };
  ASSERT_TRUE(sea.CloseYear());
  const std::string line = sea.OthersLine();
  EXPECT_NE(line.find(" · у других в 1-м году в среднем: в зоне А " + ru(a / 3) + ", в зоне Б " +
                      ru(b / 3) + " суд."),
            std::string::npos)
      << line;
}

}  // namespace
