// Whole games played through the runner by four kinds of player. Every year's figures are
// checked against a computation of the fishery model written here from its rules (only the
// other ships, which are random, are taken from the game's dumps), and the final page must show
// the capital, the falls and the grade that this computation gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/assessment.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "support.h"

namespace {

using Json = nlohmann::json;

// What the player presses in one year: Up in the buy window, Up in the sell window, Up with
// zone A chosen, Up with zone B chosen. Presses that the game refuses are part of the plan.
struct YearPlan {
  int buy = 0;
  int sell = 0;
  int up_a = 0;
  int up_b = 0;
};

struct Scenario {
  const char* name;
  std::vector<YearPlan> years;  // 15 entries, year 1 first
  int verdict;                  // the grade's text number the game must show
  double least_left = 0;        // share of its capacity a zone keeps after the player fished it
};

// The runner starts every game at this time of day, which makes it game 70036; the other ships of
// each year follow from it. The careful plan below is fitted to that game's other ships.
constexpr const char* kClock = "clock 09:55:00.00";

std::vector<std::string> ScriptFor(const Scenario& s, const std::string& out) {
  std::vector<std::string> lines = {kClock, "key x"};
  auto presses = [&lines](const char* key, int n) {
    for (int i = 0; i < n; ++i) lines.push_back(std::string("key ") + key);
  };
  for (int y = 1; y <= 15; ++y) {
    const YearPlan& p = s.years[y - 1];
    if (p.buy > 0) {
      lines.push_back("key F5");
      presses("Up", p.buy);
      lines.push_back("key Esc");
    }
    if (p.sell > 0) {
      lines.push_back("key F6");
      presses("Up", p.sell);
      lines.push_back("key Esc");
    }
    if (p.up_a + p.up_b > 0) {
      lines.push_back("key F4");
      lines.push_back("key Left");
      presses("Up", p.up_a);
      lines.push_back("key Right");
      presses("Up", p.up_b);
      lines.push_back("key Esc");
    }
    lines.push_back("dump " + out + "/before" + std::to_string(y) + ".json");
    lines.push_back("key F8");
    if (y < 15) {
      lines.push_back("dump " + out + "/after" + std::to_string(y) + ".json");
      lines.push_back("key Esc");
    } else {
      lines.push_back("dump " + out + "/final.json");
      lines.push_back("shot " + out + "/final.png");
      lines.push_back("key Enter");
    }
  }
  return lines;
}

// The model's figures as the test follows them through the game.
struct Company {
  double money = 15000;
  double price = 15000;
  long ships = 3;
  double start_a = 3000;
  double start_b = 3500;
  double left_a = 0;
  double left_b = 0;
};

void ExpectClose(const Json& actual, double expected, const std::string& what) {
  ASSERT_TRUE(actual.is_number()) << what;
  const double a = actual.get<double>();
  EXPECT_NEAR(a, expected, 1e-7 * std::max(1.0, std::fabs(expected))) << what;
}

std::string RightAligned(long long value, size_t width) {
  std::string s = std::to_string(value);
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// Pixels of the cells from byte column `column`, pixel row y, that differ from the cp866 text
// in the game's 8x14 font, black (palette index 15) on white (index 0).
int TextMismatches(const testsupport::Image& shot, int column, int y, const std::string& text) {
  static const std::string font = [] {
    std::string b;
    testsupport::ReadFileBytes(testsupport::DataDir() + "/ega!font.fnt", b);
    return b;
  }();
  const uint32_t black = platform::EgaColorRgb(0), white = platform::EgaColorRgb(63);
  int bad = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    const unsigned char ch = static_cast<unsigned char>(text[k]);
    for (int r = 0; r < 14; ++r) {
      const size_t at = static_cast<size_t>(ch) * 14 + r;
      const uint8_t bits = at < font.size() ? static_cast<uint8_t>(font[at]) : 0;
      for (int b = 0; b < 8; ++b) {
        const int px = (column - 1 + static_cast<int>(k)) * 8 + b;
        if (shot.At(px, y + r) != (((bits >> (7 - b)) & 1) ? black : white)) ++bad;
      }
    }
  }
  return bad;
}

void PlayAndCheck(const Scenario& s) {
  SCOPED_TRACE(s.name);
  ASSERT_EQ(s.years.size(), 15u);
  const std::string out = testsupport::MakeScratchDir(std::string("scenario-") + s.name);
  const testsupport::RunResult run = testsupport::RunScript(ScriptFor(s, out));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out.find("script ended"), std::string::npos) << "the game did not end";

  Company c;
  for (int y = 1; y <= 15; ++y) {
    SCOPED_TRACE("year " + std::to_string(y));
    const YearPlan& p = s.years[y - 1];
    // The player's presses, with the refusals of the buy, sell and allocation controls.
    for (int i = 0; i < p.buy; ++i) {
      if (c.money >= c.price) {
        c.money -= c.price;
        ++c.ships;
      }
    }
    for (int i = 0; i < p.sell; ++i) {
      if (c.ships > 0) {
        c.money += c.price * 0.5;
        --c.ships;
      }
    }
    const long in_a = std::min<long>(p.up_a, c.ships);
    const long in_b = std::min<long>(p.up_b, c.ships - in_a);

    std::string text;
    ASSERT_TRUE(testsupport::ReadFileBytes(out + "/before" + std::to_string(y) + ".json", text))
        << run.out;
    const Json before = Json::parse(text)["GameState"];
    const int i = y - 1;
    ASSERT_EQ(before["Year"], y);
    ASSERT_EQ(before["Ships"], c.ships);
    ASSERT_EQ(before["ShipsInZoneA"][i], in_a);
    ASSERT_EQ(before["ShipsInZoneB"][i], in_b);
    ExpectClose(before["Money"], c.money, "money before closing");
    ExpectClose(before["ShipPrice"], c.price, "ship price");
    const int others_a = before["OtherShipsA"].get<int>(),
              others_b = before["OtherShipsB"].get<int>();
    // Other ships: none in year 1 or in a zone at or below its threshold, else in their range.
    const int lo = y <= 5 ? 0 : 1, hi = y == 1 ? 0 : y <= 5 ? 3 : y <= 10 ? 4 : 5;
    if (c.start_a <= 600) {
      EXPECT_EQ(others_a, 0);
    } else {
      EXPECT_TRUE(others_a >= lo && others_a <= hi) << others_a;
    }
    if (c.start_b <= 700) {
      EXPECT_EQ(others_b, 0);
    } else {
      EXPECT_TRUE(others_b >= lo && others_b <= hi) << others_b;
    }

    const testsupport::ZoneYear a = testsupport::FishZone(c.start_a, in_a + others_a, 3000, 2400);
    const testsupport::ZoneYear b = testsupport::FishZone(c.start_b, in_b + others_b, 3500, 2800);
    const double revenue = (in_a * a.catch_per_ship + in_b * b.catch_per_ship) * 100;
    c.money += revenue;
    c.money -= testsupport::YearlyCosts(in_a, in_b, c.ships - in_a - in_b);

    const std::string after_name = y < 15 ? "/after" + std::to_string(y) + ".json" : "/final.json";
    ASSERT_TRUE(testsupport::ReadFileBytes(out + after_name, text)) << run.out;
    const Json after = Json::parse(text)["GameState"];
    ExpectClose(after["Money"], c.money, "money");
    ExpectClose(after["MoneyByYear"][i], c.money, "money by year");
    ExpectClose(after["RevenueByYear"][i], revenue, "revenue");
    ExpectClose(after["CatchPerShipA"][i], a.catch_per_ship, "catch per ship in A");
    ExpectClose(after["CatchPerShipB"][i], b.catch_per_ship, "catch per ship in B");
    ExpectClose(after["PopulationA"][i], a.left, "zone A after the catch");
    ExpectClose(after["PopulationB"][i], b.left, "zone B after the catch");
    ExpectClose(after["PopulationA"][i + 1], a.next, "zone A next year");
    ExpectClose(after["PopulationB"][i + 1], b.next, "zone B next year");
    EXPECT_EQ(after["FleetByYear"][i], c.ships);

    // Only the other ships may fish a zone below that share.
    if (in_a > 0) {
      EXPECT_GE(a.left, s.least_left * 3000);
    }
    if (in_b > 0) {
      EXPECT_GE(b.left, s.least_left * 3500);
    }
    c.start_a = a.next;
    c.start_b = b.next;
    c.left_a = a.left;
    c.left_b = b.left;
    if (y < 15) {
      ASSERT_EQ(after["Year"], y + 1);
      c.price = testsupport::ShipPrice(c.ships);
      ExpectClose(after["ShipPrice"], c.price, "new ship price");
    }
  }

  const double capital = static_cast<double>(c.ships) * c.price + c.money;
  const int verdict = testsupport::Verdict(capital, c.left_a, c.left_b);
  EXPECT_EQ(verdict, s.verdict) << "capital " << capital << ", zones " << c.left_a << ", "
                                << c.left_b;
  // The game's own choice from the same figures.
  EXPECT_EQ(model::VerdictNumber(model::ClassifyCapital(capital),
                                 model::ClassifyPopulation(c.left_a, c.left_b)),
            verdict);

  const testsupport::Image page = testsupport::ReadPng(out + "/final.png");
  ASSERT_EQ(page.width, platform::kScreenWidth) << "no final shot";
  const long long fall_a = std::llround(100 - c.left_a * 100 / 3000);
  const long long fall_b = std::llround(100 - c.left_b * 100 / 3500);
  const std::string results[3] = {
      platform::Cp866("После 15 лет игрового времени Ваш капитал равен - ") +
          RightAligned(std::llround(capital), 8) + platform::Cp866(" тыс. руб."),
      platform::Cp866("Численность популяции рыбы  в зоне  А  сократилась на  ") +
          RightAligned(fall_a, 2) + " % ,",
      platform::Cp866("                            в зоне  Б  сократилась на  ") +
          RightAligned(fall_b, 2) + " % .",
  };
  const int result_rows[3] = {59, 73, 87};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(TextMismatches(page, 7, result_rows[k], results[k]), 0) << "result line " << k + 1;
  }
  const model::VerdictLines lines = model::VerdictText(verdict);
  const int verdict_rows[3] = {101, 115, 129};
  for (int k = 0; k < 3; ++k) {
    // An empty third line leaves its row blank.
    const std::string shown =
        lines.line[k].empty() ? std::string(67, ' ') : platform::Cp866(lines.line[k]);
    EXPECT_EQ(TextMismatches(page, 7, verdict_rows[k], shown), 0) << "verdict line " << k + 1;
  }
}

std::vector<YearPlan> Every(const YearPlan& p) {
  return std::vector<YearPlan>(15, p);
}

}  // namespace

TEST(Scenario, CarefulPlayerGetsTheTopGrade) {
  // Fishes hard while the other ships are few and eases off when they come; never fishes a zone
  // below 70 % and leaves both above 75 % at the end. One ship is bought when the fleet pays for
  // it.
  const Scenario s = {"careful",
                      {{0, 0, 3, 0},
                       {0, 0, 2, 1},
                       {0, 0, 2, 1},
                       {0, 0, 0, 3},
                       {0, 0, 2, 1},
                       {0, 0, 2, 1},
                       {0, 0, 1, 2},
                       {0, 0, 0, 2},
                       {0, 0, 2, 1},
                       {0, 0, 0, 2},
                       {0, 0, 1, 1},
                       {0, 0, 2, 1},
                       {1, 0, 0, 2},
                       {0, 0, 1, 0},
                       {0, 0, 1, 2}},
                      1,
                      0.7};
  PlayAndCheck(s);
}

TEST(Scenario, GreedyPlayerEmptiesTheZones) {
  // Buys whatever the money allows and sends every ship out, seven to zone A, the rest to B.
  PlayAndCheck({"greedy", Every({3, 0, 7, 40}), 10});
}

TEST(Scenario, PlayerWhoSellsTheWholeFleet) {
  // Two years of fishing, then every ship is sold (the fourth press finds the port empty).
  std::vector<YearPlan> years = Every({});
  years[0] = years[1] = {0, 0, 2, 1};
  years[2] = {0, 4, 0, 0};
  PlayAndCheck({"seller", years, 3});
}

TEST(Scenario, PlayerWhoNeverFishes) {
  PlayAndCheck({"idle", Every({}), 3});
}
