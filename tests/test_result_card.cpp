// The result card: the runner plays whole games with a card directory, and the card's files
// must carry the figures of the game's own dumps; failures to write are one line and the final
// page goes on waiting for its key.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/result_card.h"
#include "model/steady_policy.h"
#include "platform/machine.h"
#include "platform/user_dirs.h"
#include "support.h"

namespace {

using Json = nlohmann::json;

// The runner's clock makes this game 70036 (hundredths since midnight % 99999 + 1).
constexpr const char* kClockOfGame70036 = "clock 09:55:00.00";

// A player who changes the allocation every year and buys a ship in year 2; a dump before each
// year is closed gives that year's other ships.
std::vector<std::string> WholeGame(std::vector<std::string> lines, const std::string& out) {
  // Leaves the title page. The key presses of the year loop below are meant for the main screen
  // behind it.
  lines.push_back("key x");
  for (int y = 1; y <= 15; ++y) {
    if (y == 2) {
      for (const char* l : {"key F5", "key Up", "key Esc"}) lines.push_back(l);
    }
    lines.push_back("key F4");
    lines.push_back("key Left");
    // Zone A gets y % 3 + 1 presses and zone B (y + 1) % 3, so the plan runs 2 and 2, 3 and 0, 1
    // and 1, and then repeats. In year 1 the fleet is 3 ships: two go to A, and the second press
    // for B is refused because no ship is left.
    for (int i = 0; i < y % 3 + 1; ++i) lines.push_back("key Up");
    lines.push_back("key Right");
    for (int i = 0; i < (y + 1) % 3; ++i) lines.push_back("key Up");
    lines.push_back("key Esc");
    // The dump has to come before F8. The state holds a single OtherShipsA and OtherShipsB for the
    // current year, so final.json cannot give the values of earlier years.
    lines.push_back("dump " + out + "/before" + std::to_string(y) + ".json");
    lines.push_back("key F8");
    // Closing year 15 brings up the final page, which ends the game on a key. An Esc here would
    // end it before final.json is dumped.
    if (y < 15) lines.push_back("key Esc");
  }
  lines.push_back("dump " + out + "/final.json");
  lines.push_back("key Enter");
  return lines;
}

// An unreadable file gives a null value, and taking ["GameState"] from that gives null again, so
// the callers' is_object() checks catch a dump that was not taken. The false argument turns parse
// errors into a discarded value in place of an exception.
Json ReadJson(const std::string& path) {
  std::string text;
  if (!testsupport::ReadFileBytes(path, text)) return Json();
  return Json::parse(text, nullptr, false);
}

// Sorted because directory_iterator promises no order and the tests compare the whole list.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One row per line of text, so rows[0] is the heading and rows[y] is year y. The byte-order mark
// stays in the first cell of rows[0]. An unreadable file gives no rows.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::string text;
  std::vector<std::vector<std::string>> rows;
  if (!testsupport::ReadFileBytes(path, text)) return rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) rows.push_back(model::SplitCsvLine(line));
  return rows;
}

// The date as it stands in a card's file name, zero-padded: 5 March gives "-03-05".
std::string Today() {
  const platform::CalendarDate d = platform::Today();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

// A cell that does not start with a number throws, which gtest reports as a failure of the test.
double Num(const std::string& s) {
  return std::stod(s);
}

// The expected figures are worked out from the dumps and the helpers in testsupport, so the card
// is compared with the game's state and not with its own arithmetic. The dump before each year
// supplies the other ships, and final.json supplies the rest.
TEST(ResultCard, CsvOfAWholeGameCarriesTheFiguresOfItsDumps) {
  const std::string out = testsupport::MakeScratchDir("card-game");
  const std::string cards = testsupport::MakeScratchDir("card-dir");
  // 9 h 55 min is 3570000 hundredths of a second. Taking away 35 * 99999 = 3499965 leaves 70035,
  // and adding 1 gives game 70036, the number in the file names.
  const testsupport::RunResult run =
      testsupport::RunScript(WholeGame({kClockOfGame70036}, out), "", cards);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const std::string base = cards + "/fishery-70036-" + Today();
  EXPECT_NE(run.out.find("Карточка игры 70036 записана: " + base + ".csv, " + base + ".png\n"),
            std::string::npos)
      << run.out;
  // The whole listing is compared, so a leftover temporary file would fail the test too.
  EXPECT_EQ(FilesIn(cards), (std::vector<std::string>{"fishery-70036-" + Today() + ".csv",
                                                      "fishery-70036-" + Today() + ".png"}));

  std::string text;
  ASSERT_TRUE(testsupport::ReadFileBytes(base + ".csv", text));
  // rfind with position 0 can match only at the very start, so this is a "starts with" check.
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  const auto rows = ReadCsv(base + ".csv");
  // The heading, 15 years and at least one line of results. The loop below indexes rows[1] to
  // rows[15] without further checks.
  ASSERT_GE(rows.size(), 17u);
  EXPECT_EQ(rows[0].size(), 11u);
  const Json final_state = ReadJson(out + "/final.json")["GameState"];
  ASSERT_TRUE(final_state.is_object()) << run.out;
  for (int y = 1; y <= 15; ++y) {
    SCOPED_TRACE("year " + std::to_string(y));
    const auto& r = rows[y];
    ASSERT_EQ(r.size(), 11u);
    const int i = y - 1;
    const Json& g = final_state;
    const long a = g["ShipsInZoneA"][i], b = g["ShipsInZoneB"][i], fleet = g["FleetByYear"][i];
    // Only the player's own ships count towards the catch on the card; the other ships' catch is
    // left out.
    const double catch_ =
        a * g["CatchPerShipA"][i].get<double>() + b * g["CatchPerShipB"][i].get<double>();
    // Ships in neither zone stay in port and still enter the costs, as the third argument.
    const double profit =
        g["RevenueByYear"][i].get<double>() - testsupport::YearlyCosts(a, b, fleet - a - b);
    EXPECT_EQ(r[0], std::to_string(y));
    EXPECT_EQ(r[1], std::to_string(a));
    EXPECT_EQ(r[2], std::to_string(b));
    EXPECT_EQ(r[3], std::to_string(fleet - a - b));
    // A tolerance of 0.005 allows for figures rounded to two decimals.
    EXPECT_NEAR(Num(r[4]), catch_, 0.005);
    EXPECT_NEAR(Num(r[5]), profit, 0.005);
    EXPECT_NEAR(Num(r[6]), g["MoneyByYear"][i].get<double>(), 0.005);
    EXPECT_NEAR(Num(r[7]), g["PopulationA"][i].get<double>(), 0.005);
    EXPECT_NEAR(Num(r[8]), g["PopulationB"][i].get<double>(), 0.005);
    const Json before = ReadJson(out + "/before" + std::to_string(y) + ".json")["GameState"];
    EXPECT_EQ(r[9], std::to_string(before["OtherShipsA"].get<int>()));
    EXPECT_EQ(r[10], std::to_string(before["OtherShipsB"].get<int>()));
  }

  // From row 16 on, rows of two cells are a label and its value; rows of another width are passed
  // over. A label missing from the card reads as an empty string below and so fails its
  // comparison.
  std::map<std::string, std::string> figures;
  for (size_t k = 16; k < rows.size(); ++k) {
    if (rows[k].size() == 2) figures[rows[k][0]] = rows[k][1];
  }
  // The capital is the fleet at the current ship price plus the money in hand.
  const double capital =
      final_state["Ships"].get<double>() * final_state["ShipPrice"].get<double>() +
      final_state["Money"].get<double>();
  // Index 14 is what the catch of year 15 left. The element after it is already the stock for a
  // following year and would give a different fall.
  const double left_a = final_state["PopulationA"][14], left_b = final_state["PopulationB"][14];
  EXPECT_EQ(figures["Номер игры"], "70036");
  EXPECT_EQ(figures["Капитал (тыс. руб.)"], std::to_string(std::llround(capital)));
  // The fall is measured against 3000 for zone A and 3500 for zone B. With 2370 left in A, 2370 *
  // 100 / 3000 = 79, so the card must say 21.
  EXPECT_EQ(figures["Сокращение популяции в зоне А (%)"],
            std::to_string(std::llround(100 - left_a * 100 / 3000)));
  EXPECT_EQ(figures["Сокращение популяции в зоне Б (%)"],
            std::to_string(std::llround(100 - left_b * 100 / 3500)));
  const int verdict = testsupport::Verdict(capital, left_a, left_b);
  EXPECT_EQ(figures["Оценка"], model::GradeWords(model::GradeOfVerdict(verdict)));
  // The best steady policy is computed from the game number alone, so the card must show the same
  // result however the player did.
  const model::SteadyOutcome steady = model::BestSteadyPolicy(70036);
  EXPECT_EQ(figures["Лучшая постоянная политика"], model::SteadyPolicyLine(steady));
  EXPECT_EQ(figures["Постоянная политика: капитал (тыс. руб.)"],
            std::to_string(std::llround(steady.capital)));
}

TEST(ResultCard, PictureIsTheFinalPageInFourByThreeAndAnEarlierCardIsKept) {
  const std::string out = testsupport::MakeScratchDir("card-shot");
  const std::string cards = testsupport::MakeScratchDir("card-again");
  std::vector<std::string> lines = WholeGame({kClockOfGame70036}, out);
  // Inserted before the closing "key Enter", while the final page is still on the screen.
  lines.insert(lines.end() - 1, "shot " + out + "/page.png");
  for (int k = 0; k < 2; ++k) {
    const testsupport::RunResult run = testsupport::RunScript(lines, "", cards);
    ASSERT_EQ(run.exit_code, 0) << run.out;
  }
  const std::string day = Today();
  // The second run finds the name taken and adds "-2". Those names sort first because '-' comes
  // before '.' in ASCII.
  EXPECT_EQ(FilesIn(cards),
            (std::vector<std::string>{
                "fishery-70036-" + day + "-2.csv", "fishery-70036-" + day + "-2.png",
                "fishery-70036-" + day + ".csv", "fishery-70036-" + day + ".png"}));

  const testsupport::Image card = testsupport::ReadPng(cards + "/fishery-70036-" + day + ".png");
  const testsupport::Image page = testsupport::ReadPng(out + "/page.png");
  ASSERT_EQ(card.width, 640);
  ASSERT_GT(card.height, 480);  // the caption band below the page
  ASSERT_EQ(page.height, 350);
  // Away from edges between colours, a card row shows the page row at the same height.
  int compared = 0;
  for (int y = 0; y < 480; y += 7) {
    // Card row y covers page rows y * 350 / 480 up to, but not including, (y + 1) * 350 / 480. Row
    // 21 touches page rows 15 and 16. Row 287 ends exactly at 210, and the - 1 keeps that next row
    // out, so both bounds are 209.
    const int from = y * 350 / 480, to = ((y + 1) * 350 - 1) / 480;
    for (int x = 0; x < 640; x += 5) {
      const size_t p1 = (static_cast<size_t>(from) * 640 + x) * 3;
      const size_t p2 = (static_cast<size_t>(to) * 640 + x) * 3;
      // Where the two page rows differ in colour, the card may show either or a blend, so the
      // point is skipped.
      if (std::memcmp(&page.rgb[p1], &page.rgb[p2], 3) != 0) continue;
      ASSERT_EQ(std::memcmp(&card.rgb[(static_cast<size_t>(y) * 640 + x) * 3], &page.rgb[p1], 3), 0)
          << "x " << x << ", y " << y;
      ++compared;
    }
  }
  // The grid has 69 rows of 128 points, 8832 in all. This bound keeps the test from passing
  // because nearly every point was skipped.
  EXPECT_GT(compared, 5000);
}

TEST(ResultCard, AnUnwritableDirectoryGivesOneLineAndTheGameGoesOn) {
  const std::string out = testsupport::MakeScratchDir("card-fail");
  const std::string locked = testsupport::MakeScratchDir("card-locked");
  const std::string not_a_dir = out + "/plain-file";
  std::ofstream(not_a_dir) << "x";
  // Two ways for the path to fail: a plain file stands where the directory should be, or a parent
  // directory is missing.
  std::vector<std::string> dirs = {not_a_dir, out + "/missing/dir"};
  // A directory without write permission stops everybody but root.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  if (access(locked.c_str(), W_OK) != 0) dirs.push_back(locked);
  for (const std::string& dir : dirs) {
    SCOPED_TRACE(dir);
    // Removes the dump of the previous round, which would otherwise pass for this round's.
    std::filesystem::remove(out + "/final.json");
    const testsupport::RunResult run =
        testsupport::RunScript(WholeGame({kClockOfGame70036}, out), "", dir);
    EXPECT_EQ(run.exit_code, 0);
    const size_t at =
        run.out.find("Карточку игры 70036 записать не удалось: " + dir + "/fishery-70036-");
    ASSERT_NE(at, std::string::npos) << run.out;
    // The success line begins "Карточка" and the failure line "Карточку", so this search does not
    // hit the failure message.
    EXPECT_EQ(run.out.find("Карточка игры"), std::string::npos);
    const size_t end = run.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(run.out.find("записать не удалось", end), std::string::npos) << "more than one line";
    // The final page still waited for its key: the dump behind it was taken, the key ended it.
    const Json after = ReadJson(out + "/final.json");
    ASSERT_TRUE(after.is_object()) << run.out;
    EXPECT_EQ(after["GameState"]["Year"], 15);
    // The runner prints "script ended" when the lines run out with the game still open. Its
    // absence shows that the last Enter closed the game.
    EXPECT_EQ(run.out.find("script ended"), std::string::npos);
  }
  // Write permission comes back so that the directory can be cleaned up. It must be empty: a
  // failed card leaves no partial file behind.
  chmod(locked.c_str(), 0755);
  EXPECT_TRUE(FilesIn(locked).empty());
}

TEST(ResultCard, SameNumberAndScriptGiveTheSameGameAndAnotherNumberAnother) {
  // Game 4242 at two times of day, game 4243, and game 70036 as the clock gives it.
  const std::vector<std::string> preludes[] = {{"clock 08:00:00.00", "game 4242"},
                                               {"clock 17:30:12.34", "game 4242"},
                                               {"clock 08:00:00.00", "game 4243"},
                                               {"game 70036"},
                                               {kClockOfGame70036}};
  // games[k][y - 1] is the state before year y is closed in the game of prelude k, and
  // games[k][15] is the final state.
  std::vector<std::vector<Json>> games;
  for (const auto& prelude : preludes) {
    const std::string out = testsupport::MakeScratchDir("replay");
    const testsupport::RunResult run = testsupport::RunScript(WholeGame(prelude, out));
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    std::vector<Json> years;
    for (int y = 1; y <= 15; ++y) {
      years.push_back(ReadJson(out + "/before" + std::to_string(y) + ".json")["GameState"]);
      ASSERT_TRUE(years.back().is_object()) << run.out;
    }
    years.push_back(ReadJson(out + "/final.json")["GameState"]);
    games.push_back(years);
  }
  EXPECT_EQ(games[0], games[1]) << "the same number and script must play the same game";
  EXPECT_EQ(games[3], games[4]) << "a clock-drawn game is played again by its number";
  // No other ships come in year 1 in any game, so at most 14 of the 15 years can differ.
  int differing = 0;
  for (int y = 0; y < 15; ++y) {
    if (games[0][y]["OtherShipsA"] != games[2][y]["OtherShipsA"] ||
        games[0][y]["OtherShipsB"] != games[2][y]["OtherShipsB"]) {
      ++differing;
    }
  }
  EXPECT_GT(differing, 3) << "neighbouring numbers must draw different games";
  EXPECT_NE(games[0][15]["Money"], games[2][15]["Money"]);
}

TEST(ResultCard, DocumentsDirectoryFollowsXdgUserDirs) {
  // A non-empty environment value wins over the file's text. In the file $HOME is expanded and a
  // trailing slash dropped, and of two entries the last counts. An unquoted value, a relative path
  // or a name that merely begins with $HOME falls back to the home directory.
  const struct {
    const char* env;
    const char* user_dirs;
    const char* want;
  } cases[] = {
      {"/srv/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/srv/docs"},
      {"",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
       "/home/pupil/Документы"},
      {"", "XDG_DOCUMENTS_DIR=\"/data/school\"\n", "/data/school"},
      {"", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/pupil"},
      {"", "XDG_DOCUMENTS_DIR=$HOME/unquoted\n", "/home/pupil"},
      {"", "XDG_DOCUMENTS_DIR=\"relative/path\"\n", "/home/pupil"},
      {"", "XDG_DOCUMENTS_DIR=\"$HOMEWORK\"\n", "/home/pupil"},
      {"", "", "/home/pupil"},
      {"", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "/home/pupil/B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DocumentsDirectoryFrom(c.env, "/home/pupil", c.user_dirs), c.want)
        << c.user_dirs;
  }
}

TEST(ResultCard, RussianLinesCountShipsAsRussianDoes) {
  model::SteadyOutcome s;
  // The half must round up to 272326 in the sentence; cutting it off would give 272325.
  s.capital = 272325.5;
  s.fall_a = 21;
  s.fall_b = 0;
  s.grade = model::Grade::Good;
  // The word follows the last digit: 1 and 21 take "судно", 2 to 4 and 22 take "судна". Zero, 5
  // and the teens 11 and 12 take "судов", although 11 and 12 end in 1 and 2.
  const struct {
    int a, b;
    const char* allocation;
  } cases[] = {{1, 1, "1 судно в зоне А и 1 судно в зоне Б"},
               {2, 4, "2 судна в зоне А и 4 судна в зоне Б"},
               {0, 5, "0 судов в зоне А и 5 судов в зоне Б"},
               {11, 12, "11 судов в зоне А и 12 судов в зоне Б"},
               {21, 22, "21 судно в зоне А и 22 судна в зоне Б"}};
  for (const auto& c : cases) {
    s.ships_a = c.a;
    s.ships_b = c.b;
    EXPECT_EQ(model::SteadyPolicyLine(s),
              std::string("Лучшая постоянная политика: ") + c.allocation +
                  " каждый год; капитал 272326 тыс. руб., популяция в зоне А "
                  "сократилась на 21 %, в зоне Б на 0 %; оценка - хорошо.");
  }
  model::FinalFigures f;
  // A debt keeps its minus sign in the sentence.
  f.capital = -187500;
  f.fall_a = 40;
  f.fall_b = 18;
  f.grade = model::Grade::Unsatisfactory;
  EXPECT_EQ(model::PlayerResultLine(f),
            "Ваш результат: капитал -187500 тыс. руб., популяция в зоне А сократилась на 40 %, в "
            "зоне Б на 18 %; оценка - неудовлетворительно.");
}

// The page shows a verdict as separate lines; here it must come back as running text, with no line
// break and no word left in two pieces.
TEST(ResultCard, VerdictSentencesJoinBrokenWords) {
  EXPECT_EQ(model::VerdictSentence(1),
            "Вы граммотно управляли компанией. Вам удалось получить большую прибыль и сохранить "
            "численность популяции на высоком уровне. Ваша оценка - отлично.");
  EXPECT_EQ(model::VerdictSentence(5),
            "Вы получили высокую прибыль, но мало внимания уделили популяции рыбы. Чиленность "
            "рыбы значительно сократилась. Ваша оценка - удовлетворительно.");
}

}  // namespace
