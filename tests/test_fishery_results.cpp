// The class table: three cards written by whole games in the runner, one damaged card and one
// foreign file; the cards' rows come sorted by grade and then capital, the others are named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/card_format.h"
#include "model/steady_policy.h"
#include "support.h"

namespace {

// The runner's clock makes these games 70036 and 86059.
struct Player {
  const char* clock;
  uint32_t game;
  int a, b;               // ships sent to zones A and B every year
  const char* name = "";  // none: a card as older games wrote it
};

std::vector<std::string> SteadyGame(const Player& p) {
  std::vector<std::string> lines = {p.clock, "key x"};
  if (*p.name != '\0') lines.insert(lines.begin() + 1, std::string("name ") + p.name);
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

// The same started in `dir`, so that names are given as a teacher types them.
testsupport::RunResult ResultsIn(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> command = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", dir,
                                      testsupport::BinaryDir() + "/fishery-results"};
  command.insert(command.end(), args.begin(), args.end());
  return testsupport::RunProgram(command, dir);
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
  const Player players[] = {{"clock 09:55:00.00", 70036, 2, 1, "Иванов Пётр"},
                            {"clock 16:21:00.00", 86059, 0, 0},
                            {"clock 09:55:00.00", 70036, 1, 1, "Смирнова Анна, 7Б"}};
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
                              "fishery-results: " + foreign + ": not a result card, skipped",
                              "fishery-results: warning: cards of different games: 70036 (2 "
                              "cards), 86059 (1 card)"}));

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
            "\xEF\xBB\xBF\"Имя\",\"Игра\",\"Капитал\",\"Сокращение в А, %\",\"Сокращение в Б, %\","
            "\"Оценка\",\"Постоянная политика: капитал\",\"Файл\"");
  for (size_t k = 0; k < 3; ++k) {
    const size_t i = order[k];
    const model::SteadyOutcome& o = want[i];
    const std::string row =
        model::CsvQuoted(players[i].name) + "," + std::to_string(players[i].game) + "," +
        std::to_string(std::llround(o.capital)) + "," + std::to_string(o.fall_a) + "," +
        std::to_string(o.fall_b) + ",\"" + model::GradeWords(o.grade) + "\"," +
        std::to_string(players[i].game == 70036 ? steady_70036 : steady_86059) + ",\"" +
        files[i] + "\"";
    EXPECT_EQ(rows[k + 1], row);
  }
  // The grades differ, so that the order shows both keys.
  EXPECT_NE(want[order[0]].grade, want[order[2]].grade);

  // The printed table has the same rows in the same order.
  const std::vector<std::string> table = Lines(r.out);
  ASSERT_EQ(table.size(), 4u) << r.out;
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NE(table[k + 1].find(files[order[k]]), std::string::npos) << table[k + 1];
    const std::string name = players[order[k]].name;
    const std::string game = std::to_string(players[order[k]].game);
    // The name leads the row; without one the game's number does, after the column's spaces.
    EXPECT_EQ(table[k + 1].find(name.empty() ? game : name + "  "),
              name.empty() ? table[k + 1].find_first_not_of(' ') : 0u)
        << table[k + 1];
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
  for (int y = 1; y <= 15; ++y)
    years += std::to_string(y) + ",0,0,3,0.00,0.00,0.00,0.00,0.00,0,0\r\n";
  const std::string tail =
      "Капитал (тыс. руб.),-187500\r\nСокращение популяции в зоне А (%),0\r\n"
      "Сокращение популяции в зоне Б (%),0\r\nОценка,удовлетворительно\r\n"
      "Постоянная политика: капитал (тыс. руб.),272326\r\n";
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      // Well formed, but no play of game 12 gives these years.
      {header + years + "Номер игры,12\r\n" + tail, "no row of Пояснение"},
      {"", "not a result card"},
      {header, "the years end early"},
      {header + "1,0\r\n", "row 2 (year 1): 2 cells where a year has 11"},
      {header + "1,0,0,3,0.00,0.00,x,0.00,0.00,0,0\r\n",
       "row 2 (year 1), money: holds \"x\", the game gives a number"},
      {header + "2,0,0,3,0.00,0.00,0.00,0.00,0.00,0,0\r\n",
       "row 2 (year 1), year: holds \"2\", the game gives 1"},
      {header + years + "Номер игры,0\r\n" + tail,
       "row 17, Номер игры: holds \"0\", the game gives a whole number from 1 to 99999"},
      {header + years + "Номер игры,123456\r\n" + tail,
       "row 17, Номер игры: holds \"123456\", the game gives a whole number from 1 to 99999"},
      {header + years + "Номер игры,99999999999999999999999\r\n" + tail,
       "row 17, Номер игры: holds \"99999999999999999999999\", the game gives a whole number from 1 "
       "to 99999"},
      {header + years + "Номер игры,\"12\r\n" + tail, "row 17 is damaged"},
      {header + years + "Номер игры,12\r\n", "no row of Капитал (тыс. руб.)"},
      {header + years + "Номер игры,12\r\n" + "Номер игры,13\r\n",
       "row 18: a second row of Номер игры"},
      {header + years + "Ученик,Иванов\r\n", "row 17: \"Ученик\" is no figure of a card"},
      {std::string(2 << 20, 'x'), "larger than 1024 KB"},
  };
  for (const auto& c : cases) {
    const std::string path = scratch + "/card.csv";
    std::ofstream(path, std::ios::binary) << c.text;
    const testsupport::RunResult r = Results({path}, scratch);
    {
      EXPECT_EQ(r.exit_code, 1) << c.why;
      EXPECT_EQ(r.err, "fishery-results: " + path + ": " + c.why + ", skipped\n");
      EXPECT_EQ(Lines(r.out).size(), 1u) << "only the header row";
    }
  }
}

// A company that buys and sells: year 1 buys a ship, year 6 sells one, year 9 does both.
std::vector<std::string> TradingGame(const std::string& game) {
  std::vector<std::string> lines = {"game " + game, "key x"};
  for (int y = 1; y <= 15; ++y) {
    if (y == 1 || y == 9) lines.insert(lines.end(), {"key F5", "key Up", "key Esc"});
    if (y == 6 || y == 9) lines.insert(lines.end(), {"key F6", "key Up", "key Esc"});
    lines.insert(lines.end(),
                 {"key F4", "key Left", "key Up", "key Up", "key Right", "key Up", "key Esc"});
    lines.push_back("key F8");
    if (y < 15) lines.push_back("key Esc");
  }
  lines.push_back("key Enter");
  return lines;
}

std::string OneCard(const std::string& game) {
  const std::string dir = testsupport::MakeScratchDir("class-trading");
  EXPECT_EQ(testsupport::RunScript(TradingGame(game), "", dir).exit_code, 0);
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() == ".csv") return e.path().string();
  }
  ADD_FAILURE() << "no card of game " << game;
  return "";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The card with the row of `label` given another value.
std::string Row(const std::string& text, const std::string& label, const std::string& value) {
  std::string out;
  for (const std::string& l : Lines(text)) {
    const std::string cell = "\"" + label + "\",";
    out += (l.rfind(cell, 0) == 0 ? cell + value : l) + "\r\n";
  }
  EXPECT_NE(out, text) << label;
  return out;
}

std::string LineEnds(const std::string& text, const std::string& end) {
  std::string out;
  for (const std::string& l : Lines(text)) out += l + end;
  return out;
}

// Cards and names made to fool the teacher: forged figures are refused with their reason,
// whatever a name holds it is shown inert, and copies and mixed games are pointed out.
TEST(ClassTable, HostileCardsAndNamesAreRefusedOrDefused) {
  const std::string scratch = testsupport::MakeScratchDir("class-hostile");
  std::string card, other;
  ASSERT_TRUE(testsupport::ReadFileBytes(OneCard("417"), card));
  ASSERT_TRUE(testsupport::ReadFileBytes(OneCard("418"), other));
  const std::string year15 = Lines(card)[15];
  const std::string money15 = model::SplitCsvLine(year15)[6];
  const struct {
    std::string name;
    std::string text;
    const char* why;  // "" when it is taken
  } cases[] = {
      {"plain.csv", card, ""},
      {"=1+1", card, ""},
      {"@SUM(A1).csv", card, ""},
      {"-2+3.csv", card, ""},
      {"+cmd.csv", card, ""},
      {"\tx.csv", card, ""},
      {"\x1B[2J\x1B[H\x9B"
       "31m\xC2\x9B\xE2\x80\xAE.csv",
       card, ""},
      {"lf.csv", LineEnds(card, "\n"), ""},
      {"cr.csv", LineEnds(card, "\r"), ""},
      {"crcrlf.csv", LineEnds(card, "\r\r\n"), ""},
      {"no-mark.csv", card.substr(3), ""},
      {"other-game.csv", other, ""},
      {"grade.csv", Row(card, "Оценка", "отлично"), "row 22, Оценка: holds \"отлично\", the game gives \"удовлетворительно\""},
      {"capital.csv", Replaced(card, "\"Капитал (тыс. руб.)\",", "\"Капитал (тыс. руб.)\",-999999\r\nx,"),
       ""},
      {"money.csv", Replaced(card, year15, Replaced(year15, money15, "999999.00")),
       "year 15: no purchase or sale of ships gives its money, not a game's card"},
      {"two-numbers.csv", card + "Номер игры,417\r\n", "row 31: a second row of Номер игры"},
      {"renumbered.csv", Row(card, "Номер игры", "418"), "*"},
      {"steady.csv", Row(card, "Постоянная политика: суда в зоне А", "9"),
       "row 25, Постоянная политика: суда в зоне А: holds \"9\", the game gives \"2\""},
      {"port.csv", Replaced(card, "\r\n15,2,1,", "\r\n15,2,0,"), "*"},
  };
  std::vector<std::string> args = {"--csv"};
  size_t taken = 0;
  for (const auto& c : cases) {
    const std::string path = scratch + "/" + c.name;
    std::ofstream(path, std::ios::binary) << c.text;
    args.push_back(c.name);
    const testsupport::RunResult one = Results({path}, scratch);
    if (c.name == "capital.csv") continue;  // checked below: the row after it is no figure
    if (*c.why == '\0') {
      ++taken;
      EXPECT_EQ(one.exit_code, 0) << c.name << one.err;
    } else {
      EXPECT_EQ(one.exit_code, 1) << c.name;
      if (*c.why != '*') {
        EXPECT_NE(one.err.find(std::string(": ") + c.why + ", skipped"), std::string::npos)
            << one.err;
      }
    }
    EXPECT_EQ(one.err.find('\x1B'), std::string::npos);
  }
  const testsupport::RunResult csv = ResultsIn(scratch, args);
  EXPECT_EQ(csv.exit_code, 1);
  EXPECT_NE(csv.err.find("capital.csv: row 20: \"x\" is no figure of a card, skipped"), std::string::npos)
      << csv.err;
  EXPECT_NE(csv.err.find("warning: cards of different games: 417 (" + std::to_string(taken - 1) +
                         " cards), 418 (1 card)"),
            std::string::npos)
      << csv.err;
  EXPECT_NE(csv.err.find("lf.csv holds the same figures as plain.csv"), std::string::npos)
      << csv.err;
  for (const std::string& l : Lines(csv.err)) {
    EXPECT_EQ(l.find_first_of("\x1B\t"), std::string::npos) << l;
  }
  // Read back as a spreadsheet would: no cell starts a formula, every card has its row.
  const std::string out = scratch + "/table.csv";
  std::ofstream(out, std::ios::binary) << csv.out;
  const testsupport::RunResult py = testsupport::RunProgram(
      {"python3", "-c",
       "import csv, re, sys\n"
       "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
       "bad = [c for r in rows for c in r if c[:1] in ('=', '+', '-', '@', '\\t', '\\r')\n"
       "       and not re.fullmatch(r'-?[0-9]+', c)]\n"
       "esc = [c for r in rows for c in r if re.search('[\\x00-\\x1f\\x7f-\\x9f\\u202e]', c)]\n"
       "print(len(rows) - 1, len(bad), len(esc))\n",
       out},
      scratch);
  EXPECT_EQ(py.out, std::to_string(taken) + " 0 0\n") << py.err << csv.out;
  EXPECT_NE(csv.out.find(",\"'=1+1\"\r\n"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find("'@SUM(A1).csv"), std::string::npos) << csv.out;
  // The printed table shows the names escaped.
  args.erase(args.begin());
  const testsupport::RunResult table = ResultsIn(scratch, args);
  EXPECT_EQ(table.out.find('\x1B'), std::string::npos);
  EXPECT_NE(table.out.find("\\x1B[2J\\x1B[H\\x9B31m\\u{009B}\\u{202E}.csv"), std::string::npos)
      << table.out;
}

size_t Occurrences(const std::string& text, const std::string& what);

// How a spreadsheet may write a card again.
struct SavedAgain {
  std::string name;
  char separator = ',';
  bool quote_all = false;    // every cell quoted, numbers too
  bool quote_none = false;   // no quotes at all, where the separator allows
  bool plain_numbers = false;  // 200 for 200.00, 12.5 for 12.50
  bool decimal_comma = false;
  bool pad = false;          // every row as wide as the widest, blank rows of empty cells
  bool mark = true;
  const char* line_end = "\r\n";
};

std::string SaveAgain(const std::string& card, const SavedAgain& how) {
  std::string text = how.mark ? "\xEF\xBB\xBF" : "";
  std::vector<std::string> lines = Lines(card);
  lines[0].erase(0, 3);
  for (const std::string& line : lines) {
    std::vector<std::string> cells = line.empty() ? std::vector<std::string>{}
                                                  : model::SplitCsvLine(line);
    if (how.pad) cells.resize(model::kCardColumns);
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) {
      std::string c = cells[i];
      const bool number = !c.empty() && c.find_first_not_of("-0123456789.") == std::string::npos;
      if (number && how.plain_numbers && c.find('.') != std::string::npos) {
        while (c.back() == '0') c.pop_back();
        if (c.back() == '.') c.pop_back();
      }
      if (number && how.decimal_comma) std::replace(c.begin(), c.end(), '.', ',');
      const bool needs = c.find_first_of(std::string("\"\r\n") + how.separator) != std::string::npos;
      if (how.quote_all || (!how.quote_none && !number && !c.empty()) || needs) {
        c = model::CsvQuoted(c);
      }
      row += (i > 0 ? std::string(1, how.separator) : "") + c;
    }
    text += row + how.line_end;
  }
  return text;
}

// A card opened and saved again by a spreadsheet is still the game's card when its values are;
// a refused one names the row, the field, what it holds and what the game gives.
TEST(ClassTable, CardsASpreadsheetSavedAgainAreStillCards) {
  const std::string scratch = testsupport::MakeScratchDir("class-again");
  std::string card;
  ASSERT_TRUE(testsupport::ReadFileBytes(OneCard("417"), card));
  const SavedAgain kinds[] = {
      {"plain-numbers", ',', false, false, true},
      {"decimal-comma", ';', false, false, true, true},
      {"semicolon-no-quotes", ';', false, true},
      {"tab-padded", '\t', false, true, true, false, true, false, "\n"},
      {"all-quoted", ',', true, false, false, false, true},
      {"comma-padded-no-mark", ',', false, false, true, true, true, false, "\r"},
  };
  std::vector<std::string> args;
  for (const SavedAgain& how : kinds) {
    const std::string path = scratch + "/" + how.name + ".csv";
    std::ofstream(path, std::ios::binary) << SaveAgain(card, how);
    args.push_back(path);
  }
  const std::string original = scratch + "/original.csv";
  std::ofstream(original, std::ios::binary) << card;
  args.push_back(original);
  const testsupport::RunResult r = Results(args, scratch);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Read alike, each copy has the original's figures.
  EXPECT_EQ(Occurrences(r.err, "holds the same figures as"), std::size(kinds)) << r.err;

  const std::string year15 = Lines(card)[15];
  const std::string catch15 = model::SplitCsvLine(year15)[4];
  std::string forged = card;
  forged.replace(forged.find(year15), year15.size(),
                 Replaced(year15, "," + catch15 + ",", ",9" + catch15 + ","));
  SavedAgain semicolons;
  semicolons.separator = ';';
  semicolons.decimal_comma = true;
  std::ofstream(scratch + "/forged.csv", std::ios::binary) << SaveAgain(forged, semicolons);
  const testsupport::RunResult f = Results({scratch + "/forged.csv"}, scratch);
  EXPECT_EQ(f.exit_code, 1);
  std::string comma = catch15;
  std::replace(comma.begin(), comma.end(), '.', ',');
  EXPECT_NE(f.err.find("forged.csv: row 16 (year 15), catch: holds \"9" + comma +
                       "\", the game gives \"" + catch15 + "\", skipped"),
            std::string::npos)
      << f.err;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The class page of two games: a point per pupil, the steady policy once per game, the red note
// that the games differ, a printable A4 page; a skipped file still gives the page of the others
// (exit 1), an unwritable page is said (exit 1), wrong arguments write nothing (2).
TEST(ClassPage, MarksEachPupilAndGameWarnsOfMixedGamesAndSaysWhatWentWrong) {
  const std::string scratch = testsupport::MakeScratchDir("class-page");
  const std::string a = OneCard("417"), b = OneCard("418");
  const std::string page = scratch + "/class.html";
  const testsupport::RunResult r = Results({"--html", page, a, b}, scratch);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string html;
  ASSERT_TRUE(testsupport::ReadFileBytes(page, html));
  EXPECT_EQ(r.out, "") << "the page goes to its file only";
  EXPECT_EQ(Occurrences(html, "<g class=\"pupil\">"), 2u);
  EXPECT_EQ(Occurrences(html, "<g class=\"steady\">"), 2u);
  EXPECT_EQ(Occurrences(html, "<p class=\"note\">Внимание: карточки разных игр"), 1u) << html;
  EXPECT_NE(html.find("@page { size: A4;"), std::string::npos);
  // Printed with the browser's defaults (no backgrounds) the legend keeps its colours, and a
  // pupil's point and number stand over the steady policy's diamond, not under it.
  EXPECT_NE(html.find("print-color-adjust: exact"), std::string::npos);
  EXPECT_LT(html.find("<g class=\"steady\">"), html.find("<g class=\"pupil\">"));
  EXPECT_EQ(html.find("src="), std::string::npos) << "self-contained";
  EXPECT_EQ(html.find("<script"), std::string::npos);

  // A file that is no card: named, skipped, the page made of the others.
  const std::string junk = scratch + "/junk.csv";
  std::ofstream(junk, std::ios::binary) << "not a card\r\n";
  const testsupport::RunResult skipped = Results({"--html", page, a, junk}, scratch);
  EXPECT_EQ(skipped.exit_code, 1);
  EXPECT_NE(skipped.err.find(junk + ": "), std::string::npos) << skipped.err;
  std::string one;
  ASSERT_TRUE(testsupport::ReadFileBytes(page, one));
  EXPECT_EQ(Occurrences(one, "<g class=\"pupil\">"), 1u);
  EXPECT_EQ(one.find("class=\"note\""), std::string::npos) << "one game, no note";

  // A page that cannot be written (its directory is a file): said, exit 1.
  const testsupport::RunResult unwritable = Results({"--html", junk + "/class.html", a}, scratch);
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--html"}, {"--html", page}, {"--csv", "--html", page, a}}) {
    const testsupport::RunResult w = Results(wrong, scratch);
    EXPECT_EQ(w.exit_code, 2) << wrong.size();
    EXPECT_EQ(w.err.rfind("usage: fishery-results", 0), 0u) << w.err;
  }
  std::string after;
  ASSERT_TRUE(testsupport::ReadFileBytes(page, after));
  EXPECT_EQ(after, one) << "wrong arguments leave the page as it was";
}

}  // namespace

// A card of a sea with computer companies: its figures are that sea's, so the table plays the
// same sea again. The same years under another make-up, or with the row gone, are no game's.
TEST(ClassTable, ASeaCardIsCheckedAgainstItsOwnSea) {
  const std::string dir = testsupport::MakeScratchDir("sea-card");
  std::vector<std::string> lines = SteadyGame({"clock 09:55:00.00", 70036, 3, 1, "Маша"});
  lines.insert(lines.begin() + 1, "sea careful greedy greedy imitator");
  // In the sea the last year's window goes to the final page as in the single game.
  ASSERT_EQ(testsupport::RunScript(lines, "", dir).exit_code, 0);
  std::string path;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() == ".csv") path = e.path().string();
  }
  std::string card;
  ASSERT_TRUE(testsupport::ReadFileBytes(path, card));
  const std::string row =
      "\"Море\",\"4 компьютерные компании: Осторожная, Жадная, Жадная, Подражатель\"";
  ASSERT_NE(card.find(row + "\r\n"), std::string::npos) << card;
  // The single game of the same play gives other figures: the card would not pass as one.
  model::SteadyOutcome single;
  ASSERT_TRUE(model::PlaySteadyPolicy(70036, 3, 1, single));
  EXPECT_EQ(card.find("\"Капитал (тыс. руб.)\"," + std::to_string(std::llround(single.capital))),
            std::string::npos);

  const auto with_row = [&](const std::string& replacement) {
    std::string copy = card;
    copy.replace(copy.find(row), row.size(), replacement);
    return copy;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string err;  // "" for a card that passes
  } cases[] = {
      {"sea", card, ""},
      {"other",
       with_row("\"Море\",\"4 компьютерные компании: Осторожная, Осторожная, Жадная, "
                "Подражатель\""),
       "not a game's card"},
      {"count",
       with_row("\"Море\",\"3 компьютерные компании: Осторожная, Жадная, Жадная, "
                "Подражатель\""),
       "the sea's companies cannot be read"},
      {"codes", with_row("\"Море\",\"4 компьютерные компании: c, g, g, i\""),
       "the sea's companies cannot be read"},
      // An empty last cell is one a spreadsheet may add: the row has then too few.
      {"none", with_row("\"Море\",\"\""), "cells where a figure has 2"},
      {"single", with_row(""), "not a game's card"},
      {"twice", with_row(row + "\r\n" + row), "a second row of Море"},
  };
  const std::string scratch = testsupport::MakeScratchDir("sea-cards");
  for (const Case& c : cases) {
    const std::string file = scratch + "/" + c.name + ".csv";
    std::ofstream(file, std::ios::binary) << c.text;
    const testsupport::RunResult r = Results({"--csv", file}, scratch);
    if (c.err.empty()) {
      EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
      EXPECT_NE(r.out.find("\n\"Маша\",70036,"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    }
  }
}
