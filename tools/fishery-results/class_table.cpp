#include "class_table.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "model/card_replay.h"
#include "model/player_text.h"

namespace classtable {

namespace card_label = model::card_label;

namespace {

const char* const kLabels[] = {
    card_label::kGame,          card_label::kCapital,     card_label::kFallA,
    card_label::kFallB,         card_label::kGrade,       card_label::kVerdict,
    card_label::kSteadyLine,    card_label::kSteadyA,     card_label::kSteadyB,
    card_label::kSteadyCapital, card_label::kSteadyFallA, card_label::kSteadyFallB,
    card_label::kSteadyGrade,
};

bool WholeNumber(const std::string& s, long long lo, long long hi, long long& value) {
  if (s.empty() || s.size() > 19) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
  }
  errno = 0;
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (errno != 0 || v < lo || v > hi) return false;
  value = v;
  return true;
}

// A figure with two decimals as the card writes it: -?digits.dd
bool Decimal(const std::string& s, double& value) {
  const size_t dot = s.find('.');
  long long whole = 0;
  if (dot == std::string::npos || s.size() != dot + 3 || s[dot + 1] < '0' || s[dot + 1] > '9' ||
      s[dot + 2] < '0' || s[dot + 2] > '9') {
    return false;
  }
  const std::string int_part = s.substr(0, dot);
  if (!WholeNumber(int_part, -1000000000000LL, 1000000000000LL, whole)) return false;
  value = std::strtod(s.c_str(), nullptr);
  return std::isfinite(value);
}

// Lines of the card whatever the line ends (CRLF, LF, CR, CR CR LF); blank lines drop out,
// as no field of a card holds a line end.
std::vector<std::string> CardLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// No field of a card holds a line end, so a quote left open means a damaged line.
bool Balanced(const std::string& line) {
  size_t quotes = 0;
  for (char c : line) quotes += c == '"';
  return quotes % 2 == 0;
}

struct Parsed {
  model::CardDecisions decisions;
  std::vector<std::string> years[16];  // fields of each year row
  std::map<std::string, std::string> figures;
  bool in_sea = false;  // the card has the row of a sea with computer companies
  std::string sea;
};

std::string Parse(const std::string& text, Parsed& p, Card& card) {
  std::vector<std::string> lines = CardLines(text);
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
  if (lines.empty() || lines[0] != model::kCardHeader) return "not a result card";
  for (int y = 1; y <= 15; ++y) {
    if (static_cast<size_t>(y) >= lines.size()) return "the years end early";
    const std::string& line = lines[static_cast<size_t>(y)];
    const std::vector<std::string> f = model::SplitCsvLine(line);
    const std::string damaged = "year " + std::to_string(y) + " is damaged";
    long long year = 0;
    if (!Balanced(line) || f.size() != model::kCardColumns || !WholeNumber(f[0], 1, 15, year) ||
        year != y) {
      return damaged;
    }
    long long ints[6] = {};
    double reals[5] = {};
    const size_t int_fields[6] = {1, 2, 3, 9, 10, 0};
    for (int k = 0; k < 5; ++k) {
      if (!WholeNumber(f[int_fields[k]], -1000000000LL, 1000000000LL, ints[k])) return damaged;
    }
    for (int k = 0; k < 5; ++k) {
      if (!Decimal(f[static_cast<size_t>(4 + k)], reals[k])) return damaged;
    }
    p.decisions.ships_a[y] = ints[0];
    p.decisions.ships_b[y] = ints[1];
    p.decisions.in_port[y] = ints[2];
    p.decisions.profit[y] = reals[1];
    p.decisions.money[y] = reals[2];
    p.years[y] = f;
  }
  for (size_t i = 0; i < 16; ++i) card.figures += lines[i] + "\n";
  bool named = false;
  for (size_t i = 16; i < lines.size(); ++i) {
    const std::vector<std::string> f = model::SplitCsvLine(lines[i]);
    if (!Balanced(lines[i]) || f.size() != 2) return "row " + std::to_string(i + 1) + " is damaged";
    // The name is no figure: older cards have none, and a copy given another name is a copy.
    if (f[0] == card_label::kName) {
      if (named) return "two rows of " + f[0];
      named = true;
      card.name = model::NameOfCell(f[1]);
      continue;
    }
    if (f[0] == card_label::kSea) {
      if (p.in_sea) return "two rows of " + f[0];
      p.in_sea = true;
      p.sea = f[1];
      card.figures += lines[i] + "\n";
      continue;
    }
    bool known = false;
    for (const char* label : kLabels) known = known || f[0] == label;
    if (!known) return "row " + std::to_string(i + 1) + " is no figure of a card";
    if (!p.figures.emplace(f[0], f[1]).second) return "two rows of " + f[0];
    card.figures += lines[i] + "\n";
  }
  long long v = 0;
  if (!WholeNumber(p.figures[card_label::kGame], 1, 99999, v)) return "no game number";
  card.game = static_cast<long>(v);
  if (!WholeNumber(p.figures[card_label::kCapital], -1000000000000LL, 1000000000000LL,
                   card.capital)) {
    return "no capital";
  }
  if (!WholeNumber(p.figures[card_label::kFallA], 0, 100, v)) return "no fall in A";
  card.fall_a = static_cast<long>(v);
  if (!WholeNumber(p.figures[card_label::kFallB], 0, 100, v)) return "no fall in B";
  card.fall_b = static_cast<long>(v);
  if (!model::GradeOfWords(p.figures[card_label::kGrade], card.grade)) return "no grade";
  if (!WholeNumber(p.figures[card_label::kSteadyCapital], -1000000000000LL, 1000000000000LL,
                   card.steady_capital)) {
    return "no steady policy";
  }
  for (const char* label : kLabels) {
    if (p.figures.count(label) == 0) return std::string("no row of ") + label;
  }
  if (!WholeNumber(p.figures[card_label::kSteadyFallA], 0, 100, v)) return "no steady fall in A";
  card.steady_fall_a = static_cast<long>(v);
  if (!WholeNumber(p.figures[card_label::kSteadyFallB], 0, 100, v)) return "no steady fall in B";
  card.steady_fall_b = static_cast<long>(v);
  return "";
}

// Two decimals written from the same value may differ in the last place when the play's sums
// were made in another order.
bool SameFigure(const std::string& card, const std::string& game, bool decimal) {
  if (card == game) return true;
  double x = 0, y = 0;
  if (!decimal || !Decimal(card, x) || !Decimal(game, y)) return false;
  return std::fabs(x - y) <= 0.0100001;
}

const char* const kColumnNames[] = {"",
                                    "ships in zone A",
                                    "ships in zone B",
                                    "ships in port",
                                    "catch",
                                    "profit",
                                    "money",
                                    "population A",
                                    "population B",
                                    "other ships in zone A",
                                    "other ships in zone B"};

}  // namespace

std::string ReadCard(const std::string& text, Card& card) {
  Parsed p;
  return Parse(text, p, card);
}

std::string ReadAndCheckCard(const std::string& text, Card& card) {
  Parsed p;
  const std::string form = Parse(text, p, card);
  if (!form.empty()) return form;
  std::string csv, why;
  // A sea's figures are the sea's: its computer companies play again just as they did.
  const auto computers = model::ComputersOfSeaMakeup(p.sea);
  if (p.in_sea && !computers) return "the sea's companies cannot be read";
  const bool replayed =
      p.in_sea ? model::ReplaySeaCard(static_cast<uint32_t>(card.game), *computers, p.decisions,
                                      csv, why)
               : model::ReplayCard(static_cast<uint32_t>(card.game), p.decisions, csv, why);
  if (!replayed) return why + ", not a game's card";
  Parsed want;
  Card wanted;
  if (!Parse(csv, want, wanted).empty()) return "the game's own card cannot be read";
  for (int y = 1; y <= 15; ++y) {
    for (size_t k = 1; k < model::kCardColumns; ++k) {
      const bool decimal = k >= 4 && k <= 8;
      if (!SameFigure(p.years[y][k], want.years[y][k], decimal)) {
        return "year " + std::to_string(y) + ": " + kColumnNames[k] + " is not the game's";
      }
    }
  }
  for (const char* label : kLabels) {
    const std::string& got = p.figures[label];
    const std::string& game = want.figures[label];
    if (got == game) continue;
    // The capital is rounded from sums that may be made in another order.
    long long a = 0, b = 0;
    if (std::string(label) == card_label::kCapital &&
        WholeNumber(got, -1000000000000LL, 1000000000000LL, a) &&
        WholeNumber(game, -1000000000000LL, 1000000000000LL, b) && (a - b == 1 || b - a == 1)) {
      continue;
    }
    return std::string(label) + " is not the game's";
  }
  return "";
}

void SortForTable(std::vector<Card>& cards) {
  std::stable_sort(cards.begin(), cards.end(), [](const Card& x, const Card& y) {
    return model::RanksAbove(x.grade, x.capital, y.grade, y.capital);
  });
}

}  // namespace classtable
