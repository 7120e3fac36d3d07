/*
 * Turns the finished game in the global GameState into a CSV card, two Russian result lines and a
 * file name. MakeResultCard runs the whole path: it finds the best steady policy, cleans the name,
 * then passes both to the functions that build the texts. GameState must still hold the finished
 * game, and `game` must be its own number, because the other companies' ships are drawn again from
 * it.
 */
#include "model/result_card.h"

#include <cstdio>

#include "model/assessment.h"
#include "model/number_format.h"
#include "model/player_text.h"
#include "model/year_transition.h"
#include "platform/random.h"

namespace model {

OtherShipsByYear OtherShipsOfGame(uint32_t game) {
  OtherShipsByYear o;
  // Must come before RandSeed: it keeps the running game's generator state and gives it back on
  // return, so a card leaves later draws alone.
  const platform::KeptRandState keep;
  platform::RandSeed(platform::SeedOfGame(game));
  // Only the year change draws, so the game's number and each new year's start populations give
  // its draws again.
  for (int y = 2; y <= LastYear; ++y) {
    // Each year's draws go on from where the year before left the generator, so the years must run
    // in order. Entry 1 is not drawn and stays 0.
    const OtherShips year =
        RollOtherShipsOfYear(y, GameState.StartPopulationA[y], GameState.StartPopulationB[y]);
    o.a[y] = year.a;
    o.b[y] = year.b;
  }
  return o;
}

namespace {

std::string Fixed2(Real48 v) {
  char buf[64] = {};
  // The text enters the CSV unquoted, so the decimal mark has to be a point, as in the C locale; a
  // comma would split the cell.
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// 1 судно, 2 судна, 5 судов.
std::string Ships(int64_t n) {
  // The last digit picks the word, except that 11 to 14 take the third form: 21 gives "судно" and
  // 22 "судна", but 11 and 12 give "судов".
  const int64_t last = n % 10, last2 = n % 100;
  const char* word = (last == 1 && last2 != 11)                               ? "судно"
                     : (last >= 2 && last <= 4 && (last2 < 12 || last2 > 14)) ? "судна"
                                                                              : "судов";
  return FormatInt(n, 0) + " " + word;
}

std::string Results(const FinalFigures& f) {
  return "капитал " + FormatReal(f.capital, 0) + " тыс. руб., популяция в зоне А сократилась на " +
         FormatInt(f.fall_a, 0) + " %, в зоне Б на " + FormatInt(f.fall_b, 0) + " %; оценка - " +
         GradeWords(f.grade) + ".";
}

// A label and its figure, a number or (`text`) words.
void Row(std::string& csv, const std::string& key, const std::string& value, bool text = false) {
  // Without `text` the value goes in as it stands, so it must hold no comma, quote or line end.
  csv += CsvText(key) + "," + (text ? CsvText(value) : value) + "\r\n";
}

}  // namespace

std::string PlayerResultLine(const FinalFigures& f) {
  return "Ваш результат: " + Results(f);
}

std::string SteadyPolicyLine(const SteadyOutcome& s, bool whole_sea) {
  if (whole_sea) {
    return "Лучшая постоянная политика, если бы её держало всё море: у каждой компании " +
           Ships(s.ships_a) + " в зоне А и " + Ships(s.ships_b) +
           " в зоне Б каждый год; у каждой компании " + Results(s);
  }
  return "Лучшая постоянная политика: " + Ships(s.ships_a) + " в зоне А и " + Ships(s.ships_b) +
         " в зоне Б каждый год; " + Results(s);
}

std::string VerdictSentence(int verdict) {
  const VerdictLines lines = VerdictText(verdict);
  std::string joined;
  for (std::string line : lines.line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    // A word broken across lines ends in a hyphen right after a letter.
    const bool broken = !joined.empty() && joined.back() == '-' && joined.size() >= 2 &&
                        joined[joined.size() - 2] != ' ';
    if (broken) {
      // The hyphen goes and no space is added: "попу-" and "ляция" give "популяция". A dash after
      // a space stays, and the next line follows it after a space.
      joined.pop_back();
    } else if (!joined.empty()) {
      joined += ' ';
    }
    joined += line;
  }
  std::string one;
  for (char c : joined) {
    if (c == ' ' && !one.empty() && one.back() == ' ') continue;
    one += c;
  }
  return one;
}

std::string ResultCardCsv(uint32_t game, const SteadyOutcome& steady,
                          const std::string& player_name, bool whole_sea) {
  const GameStateRecord& g = GameState;
  const OtherShipsByYear others = OtherShipsOfGame(game);
  // The mark lets spreadsheets that guess the encoding read the Russian text as UTF-8.
  std::string csv = "\xEF\xBB\xBF";
  csv += kCardHeader;
  csv += "\r\n";
  for (int y = 1; y <= LastYear; ++y) {
    // Ships left in port, widened before subtracting: a fleet of 10 with 4 in zone A and 3 in zone
    // B gives 3.
    const int64_t port =
        static_cast<int64_t>(g.FleetByYear[y]) - g.ShipsInZoneA[y] - g.ShipsInZoneB[y];
    // The cells must keep the order of the columns in kCardHeader.
    csv += FormatInt(y, 0) + "," + FormatInt(g.ShipsInZoneA[y], 0) + "," +
           FormatInt(g.ShipsInZoneB[y], 0) + "," + FormatInt(port, 0) + "," + Fixed2(YearCatch(y)) +
           "," + Fixed2(YearProfit(y)) + "," + Fixed2(g.MoneyByYear[y]) + "," +
           Fixed2(g.PopulationA[y]) + "," + Fixed2(g.PopulationB[y]) + "," +
           FormatInt(others.a[y], 0) + "," + FormatInt(others.b[y], 0) + "\r\n";
  }
  const FinalFigures f = FinalFiguresOfGame();
  csv += "\r\n";
  Row(csv, card_label::kGame, FormatInt(game, 0));
  // Cleaned here too, since a caller may pass a raw name; one that cleans to nothing gets no row.
  if (const std::string name = CleanPlayerName(player_name); !name.empty()) {
    Row(csv, card_label::kName, name, true);
  }
  Row(csv, card_label::kCapital, FormatReal(f.capital, 0));
  Row(csv, card_label::kFallA, FormatInt(f.fall_a, 0));
  Row(csv, card_label::kFallB, FormatInt(f.fall_b, 0));
  Row(csv, card_label::kGrade, GradeWords(f.grade), true);
  Row(csv, card_label::kVerdict, VerdictSentence(f.verdict), true);
  Row(csv, card_label::kSteadyLine, SteadyPolicyLine(steady, whole_sea), true);
  Row(csv, card_label::kSteadyA, FormatInt(steady.ships_a, 0));
  Row(csv, card_label::kSteadyB, FormatInt(steady.ships_b, 0));
  Row(csv, card_label::kSteadyCapital, FormatReal(steady.capital, 0));
  Row(csv, card_label::kSteadyFallA, FormatInt(steady.fall_a, 0));
  Row(csv, card_label::kSteadyFallB, FormatInt(steady.fall_b, 0));
  Row(csv, card_label::kSteadyGrade, GradeWords(steady.grade), true);
  return csv;
}

std::string CardBaseName(uint32_t game, const CardDate& date, int copy,
                         const std::string& player_name) {
  char buf[80] = {};
  // Numbers are padded with zeros: game 42 on 5 March 2026 gives "fishery-00042-2026-03-05".
  std::snprintf(buf, sizeof buf, "fishery-%05u-%04d-%02d-%02d", game, date.year, date.month,
                date.day);
  std::string base = buf;
  // Appended piecewise: GCC 12 sees a false overlap in "-" + std::string at -O3.
  if (const std::string part = FileNamePart(player_name); !part.empty()) {
    base += '-';
    base += part;
  }
  if (copy > 1) {
    base += '-';
    base += std::to_string(copy);
  }
  return base;
}

std::string CardDateText(const CardDate& date) {
  char buf[40] = {};
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", date.day, date.month, date.year);
  return buf;
}

ResultCard MakeResultCard(uint32_t game, const CardDate& date, const std::string& player_name,
                          bool whole_sea) {
  // Found once for both the CSV and the separate line, so the two show the same policy.
  const SteadyOutcome steady = BestSteadyPolicy(game);
  ResultCard card;
  card.player_name = CleanPlayerName(player_name);
  card.base_name = CardBaseName(game, date, 1, card.player_name);
  card.csv = ResultCardCsv(game, steady, card.player_name, whole_sea);
  card.player_line = PlayerResultLine(FinalFiguresOfGame());
  card.steady_line = SteadyPolicyLine(steady, whole_sea);
  return card;
}

}  // namespace model
