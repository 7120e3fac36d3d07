// The line the player is told beside the picture when a command does nothing visible or closes
// a year, as the runner's dump shows it ("Notice", present only while a line is shown).
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support.h"

namespace {

using Json = nlohmann::json;

// Plays the lines, then dumps; the dump as JSON (null when the runner wrote none).
Json DumpAfter(std::vector<std::string> lines) {
  const std::string path = testsupport::MakeScratchDir("notice") + "/notice.json";
  lines.insert(lines.begin(), "key x");
  lines.push_back("dump " + path);
  const testsupport::RunResult r = testsupport::RunScript(lines);
  std::string text;
  if (!testsupport::ReadFileBytes(path, text)) {
    ADD_FAILURE() << "no dump; the runner said: " << r.out << r.err;
    return Json();
  }
  return Json::parse(text);
}

std::string NoticeOf(const Json& dump) {
  return dump.contains("Notice") ? dump["Notice"].get<std::string>() : std::string();
}

std::vector<bool> OpenWindows(const Json& dump) {
  return dump["Windows"]["WindowOpen"].get<std::vector<bool>>();
}

constexpr bool o = true, _ = false;

TEST(Notices, SayWhyACommandDidNothingAndChangeNothingElse) {
  struct Case {
    std::vector<std::string> keys;
    std::string notice;
    std::vector<bool> open;  // windows 1..8 after the keys: the game did what it always did
  };
  const Case cases[] = {
      {{"key F2", "key F8"}, "Сначала закройте окна (Esc), потом F8", {_, o, _, _, _, _, _, _}},
      // The year's window button asks as F8 does.
      {{"key F7", "click 390 305"},
       "Сначала закройте окна (Esc), потом F8",
       {_, _, _, _, _, _, o, _}},
      {{"key F4", "key F5"}, "Сначала закройте окно «Управление» (Esc)", {_, _, _, o, _, _, _, _}},
      {{"key F5", "key F6"}, "Сначала закройте окно «Покупка» (Esc)", {_, _, _, _, o, _, _, _}},
      {{"key F6", "key F4"}, "Сначала закройте окно «Продажа» (Esc)", {_, _, _, _, _, o, _, _}},
      {{"key F8", "key F1"}, "Сначала закройте окно «Прошел год!» (Esc)", {_, _, _, _, _, _, _, o}},
      // Already open, under another window: the key and the button alike, the window named by
      // its button.
      {{"key F2", "key F3", "key F2"},
       "Окно «Капитал» уже открыто — оно под другими окнами",
       {_, o, o, _, _, _, _, _}},
      {{"key F4", "key F1", "click 298 277"},
       "Окно «Флот» уже открыто — оно под другими окнами",
       {o, _, _, o, _, _, _, _}},
      // The window on top is in plain sight: nothing to say.
      {{"key F2", "key F3", "key F3"}, "", {_, o, o, _, _, _, _, _}},
      // Accepted commands say nothing.
      {{"key F2", "key F3"}, "", {_, o, o, _, _, _, _, _}},
      // A line lasts until the next key or press reaches the game, or six seconds; not a move.
      {{"key F2", "key F8", "mouse 100 100", "wait 5000"},
       "Сначала закройте окна (Esc), потом F8",
       {_, o, _, _, _, _, _, _}},
      {{"key F2", "key F8", "key z"}, "", {_, o, _, _, _, _, _, _}},
      {{"key F2", "key F8", "click 600 10"}, "", {_, o, _, _, _, _, _, _}},
      {{"key F2", "key F8", "wait 6000"}, "", {_, o, _, _, _, _, _, _}},
  };
  for (const Case& c : cases) {
    const Json dump = DumpAfter(c.keys);
    if (dump.is_null()) continue;
    const std::string keys = testing::PrintToString(c.keys);
    EXPECT_EQ(NoticeOf(dump), c.notice) << keys;
    EXPECT_EQ(OpenWindows(dump), c.open) << keys;
  }
}

// The closed year in one sentence, with the figures of the year's result window.
TEST(Notices, AClosedYearIsToldWithItsCatchAndProfit) {
  // All ships in port: no catch, three ships' costs ashore.
  EXPECT_EQ(NoticeOf(DumpAfter({"key F8"})), "Год 1 закрыт: улов 0, прибыль -16500 тыс. руб.");
  // Ships at sea: the figures the dump holds, rounded as the window rounds them.
  const Json dump =
      DumpAfter({"key F4", "key Up", "key Up", "key Right", "key Up", "key Esc", "key F8"});
  if (dump.is_null()) return;
  const Json& g = dump["GameState"];
  ASSERT_EQ(g["Year"], 2);
  const double a = g["ShipsInZoneA"][0], b = g["ShipsInZoneB"][0];
  const double fish =
      a * g["CatchPerShipA"][0].get<double>() + b * g["CatchPerShipB"][0].get<double>();
  ASSERT_GT(fish, 0) << "the ships caught nothing";
  const double profit = g["MoneyByYear"][0].get<double>() - 15000;  // the money at the start
  const auto whole = [](double v) { return std::to_string(std::llround(v)); };
  EXPECT_EQ(NoticeOf(dump),
            "Год 1 закрыт: улов " + whole(fish) + ", прибыль " + whole(profit) + " тыс. руб.");
}

// The final page's figures: the capital and the grade.
TEST(Notices, TheEndIsToldWithTheCapitalAndTheGrade) {
  std::vector<std::string> keys;
  for (int year = 1; year <= 14; ++year) {
    keys.push_back("key F8");
    keys.push_back("key Esc");
  }
  keys.push_back("key F8");
  const Json dump = DumpAfter(keys);
  if (dump.is_null()) return;
  const Json& g = dump["GameState"];
  const double capital =
      g["Ships"].get<double>() * g["ShipPrice"].get<double>() + g["Money"].get<double>();
  // Every ship in port: the fish are kept, the money is lost.
  EXPECT_EQ(NoticeOf(dump), "Игра окончена: капитал " + std::to_string(std::llround(capital)) +
                                " тыс. руб., оценка - удовлетворительно");
}

}  // namespace
