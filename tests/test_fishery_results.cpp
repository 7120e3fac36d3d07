// The class table: three cards written by whole games in the runner, one damaged card and one
// foreign file; the cards' rows come sorted by grade and then capital, the others are named.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/steady_policy.h"
#include "support.h"

namespace {

// The runner's clock makes these games 70036 and 86059.
struct Player {
  const char* clock;
  uint32_t game;
  int a, b;  // ships sent to zones A and B every year
};

std::vector<std::string> SteadyGame(const Player& p) {
  std::vector<std::string> lines = {p.clock, "key x"};
  for (int y = 1; y <= 15; ++y) {
    if (p.a + p.b > 0) {
      lines.push_back("key F4");
      lines.push_back("key Left");
      for (int i = 0; i < p.a; ++i) lines.push_back("key Up");
      lines.push_back("key Right");
      for (int i = 0; i < p.b; ++i) lines.push_back("key Up");
      lines.push_back("key Esc");
    }
    lines.push_back("key F8");
    if (y < 15) lines.push_back("key Esc");
  }
  lines.push_back("key Enter");
  return lines;
}

testsupport::RunResult Results(const std::vector<std::string>& args, const std::string& scratch) {
  std::vector<std::string> command = {testsupport::BinaryDir() + "/fishery-results"};
  command.insert(command.end(), args.begin(), args.end());
  return testsupport::RunProgram(command, scratch);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    at = end + 1;
  }
  return lines;
}

TEST(ClassTable, SortsThreeCardsAndNamesTheDamagedAndForeignFiles) {
  const std::string scratch = testsupport::MakeScratchDir("class");
  const Player players[] = {{"clock 09:55:00.00", 70036, 2, 1},
                            {"clock 16:21:00.00", 86059, 0, 0},
                            {"clock 09:55:00.00", 70036, 1, 1}};
  std::vector<std::string> files;
  std::vector<model::SteadyOutcome> want;
  for (const Player& p : players) {
    const std::string dir = testsupport::MakeScratchDir("class-card");
    ASSERT_EQ(testsupport::RunScript(SteadyGame(p), "", dir).exit_code, 0);
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().extension() == ".csv") files.push_back(e.path().string());
    }
    // A player who keeps one allocation all game plays that steady policy.
    model::SteadyOutcome o;
    ASSERT_TRUE(model::PlaySteadyPolicy(p.game, p.a, p.b, o));
    want.push_back(o);
  }
  ASSERT_EQ(files.size(), 3u);

  std::string card;
  ASSERT_TRUE(testsupport::ReadFileBytes(files[0], card));
  const std::string damaged = scratch + "/damaged.csv", foreign = scratch + "/foreign.csv";
  // Cut after the header and five years, as a copy broken off would be.
  size_t cut = 0;
  for (int k = 0; k < 6; ++k) cut = card.find('\n', cut) + 1;
  std::ofstream(damaged, std::ios::binary) << card.substr(0, cut);
  std::ofstream(foreign) << "name,mark\nIvanov,5\n";

  const testsupport::RunResult r =
      Results({files[0], damaged, files[1], foreign, files[2]}, scratch);
  EXPECT_EQ(r.exit_code, 1) << "skipped files must show in the exit code";
  EXPECT_EQ(Lines(r.err), (std::vector<std::string>{
                              "fishery-results: " + damaged + ": the years end early, skipped",
                              "fishery-results: " + foreign + ": not a result card, skipped"}));

  // Expected order: best grade first, then the higher capital.
  std::vector<size_t> order = {0, 1, 2};
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    if (want[x].grade != want[y].grade) return want[x].grade < want[y].grade;
    return want[x].capital > want[y].capital;
  });
  const uint32_t steady_70036 =
      static_cast<uint32_t>(std::llround(model::BestSteadyPolicy(70036).capital));
  const uint32_t steady_86059 =
      static_cast<uint32_t>(std::llround(model::BestSteadyPolicy(86059).capital));

  const testsupport::RunResult csv = Results({"--csv", files[0], files[1], files[2]}, scratch);
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  const std::vector<std::string> rows = Lines(csv.out);
  ASSERT_EQ(rows.size(), 4u) << csv.out;
  EXPECT_EQ(rows[0],
            "\xEF\xBB\xBFИгра,Капитал,\"Сокращение в А, %\",\"Сокращение в Б, %\",Оценка,"
            "Постоянная политика: капитал,Файл");
  for (size_t k = 0; k < 3; ++k) {
    const size_t i = order[k];
    const model::SteadyOutcome& o = want[i];
    const std::string row =
        std::to_string(players[i].game) + "," + std::to_string(std::llround(o.capital)) + "," +
        std::to_string(o.fall_a) + "," + std::to_string(o.fall_b) + "," +
        model::GradeWords(o.grade) + "," +
        std::to_string(players[i].game == 70036 ? steady_70036 : steady_86059) + "," + files[i];
    EXPECT_EQ(rows[k + 1], row);
  }
  // The grades differ, so that the order shows both keys.
  EXPECT_NE(want[order[0]].grade, want[order[2]].grade);

  // The printed table has the same rows in the same order.
  const std::vector<std::string> table = Lines(r.out);
  ASSERT_EQ(table.size(), 4u) << r.out;
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NE(table[k + 1].find(files[order[k]]), std::string::npos) << table[k + 1];
    EXPECT_EQ(table[k + 1].find(std::to_string(players[order[k]].game)), 0u) << table[k + 1];
  }
}

TEST(ClassTable, WithoutCardsItExplainsItselfAndDamagedCardsNeverCrashIt) {
  const std::string scratch = testsupport::MakeScratchDir("class-bad");
  EXPECT_EQ(Results({}, scratch).exit_code, 2);
  const std::string header =
      "\xEF\xBB\xBFГод,Суда в зоне А,Суда в зоне Б,Суда в порту,Улов,Прибыль (тыс. руб.),"
      "Деньги (тыс. руб.),Популяция в зоне А после улова,Популяция в зоне Б после улова,"
      "Чужие суда в зоне А,Чужие суда в зоне Б\r\n";
  std::string years;
  for (int y = 1; y <= 15; ++y) years += std::to_string(y) + ",0,0,3,0,0,0,0,0,0,0\r\n";
  const std::string tail =
      "Капитал (тыс. руб.),-187500\r\nСокращение популяции в зоне А (%),0\r\n"
      "Сокращение популяции в зоне Б (%),0\r\nОценка,удовлетворительно\r\n"
      "Постоянная политика: капитал (тыс. руб.),272326\r\n";
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {header + years + "Номер игры,12\r\n" + tail, ""},
      {"", "not a result card"},
      {header, "the years end early"},
      {header + "1,0\r\n", "year 1 is damaged"},
      {header + years + "Номер игры,0\r\n" + tail, "no game number"},
      {header + years + "Номер игры,123456\r\n" + tail, "no game number"},
      {header + years + "Номер игры,99999999999999999999999\r\n" + tail, "no game number"},
      {header + years + "Номер игры,\"12\r\n" + tail, "no game number"},
      {header + years + "Номер игры,12\r\n", "no capital"},
      {std::string(2 << 20, 'x'), "too large for a result card"},
  };
  for (const auto& c : cases) {
    const std::string path = scratch + "/card.csv";
    std::ofstream(path, std::ios::binary) << c.text;
    const testsupport::RunResult r = Results({path}, scratch);
    if (*c.why == '\0') {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(Lines(r.out).size(), 2u) << r.out;
    } else {
      EXPECT_EQ(r.exit_code, 1) << c.why;
      EXPECT_EQ(r.err, "fishery-results: " + path + ": " + c.why + ", skipped\n");
      EXPECT_EQ(Lines(r.out).size(), 1u) << "only the header row";
    }
  }
}

}  // namespace
