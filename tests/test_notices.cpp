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

// A key that changes nothing says why, and the picture and the game stay as they were: the
// screen before and after the key is the same, and so is the game's state.
TEST(Notices, EveryRefusedKeySaysWhyAndLeavesThePicture) {
  const std::vector<std::string> all_to_zone_a = {"key F4", "key Left", "key Up", "key Up",
                                                  "key Up"};
  struct Case {
    std::vector<std::string> before;
    std::string key;
    std::string notice;
  };
  std::vector<Case> cases = {
      {{"key F5", "key Up"}, "key Up", "Не хватает денег: судно стоит 15000 тыс. руб."},
      {{"key F5"}, "key Down", "Отменять нечего: в этом году суда не куплены"},
      {{"key F6"}, "key Down", "Отменять нечего: в этом году суда не проданы"},
      {{"key F4", "key Left"}, "key Down", "В зоне А нет судов"},
      {{"key F4", "key Right"}, "key Down", "В зоне Б нет судов"},
      {all_to_zone_a, "key Up", "В порту нет свободных судов"},
      {{"key F8"}, "key F8", "Год уже закрыт: закройте окно «Прошел год!» (Esc)"},
  };
  std::vector<std::string> sell_with_empty_port = all_to_zone_a;
  sell_with_empty_port.insert(sell_with_empty_port.end(), {"key Esc", "key F6"});
  cases.push_back(
      {sell_with_empty_port, "key Up", "В порту нет судов: продать можно только судно из порта"});
  for (const Case& c : cases) {
    const std::string dir = testsupport::MakeScratchDir("refused");
    std::vector<std::string> lines = {"key x"};
    lines.insert(lines.end(), c.before.begin(), c.before.end());
    lines.insert(lines.end(), {"wait 300", "shot " + dir + "/before.png", "dump " + dir + "/before.json",
                               c.key, "wait 300", "shot " + dir + "/after.png",
                               "dump " + dir + "/after.json"});
    const testsupport::RunResult r = testsupport::RunScript(lines);
    const std::string keys = testing::PrintToString(c.before) + " " + c.key;
    ASSERT_EQ(r.exit_code, 0) << keys << r.out << r.err;
    std::string before, after, shot_before, shot_after;
    ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/before.json", before));
    ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/after.json", after));
    ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/before.png", shot_before));
    ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/after.png", shot_after));
    const Json b = Json::parse(before), a = Json::parse(after);
    EXPECT_EQ(NoticeOf(a), c.notice) << keys;
    EXPECT_EQ(a["GameState"], b["GameState"]) << keys;
    EXPECT_EQ(a["Windows"], b["Windows"]) << keys;
    EXPECT_TRUE(shot_after == shot_before) << keys << ": the picture changed";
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
