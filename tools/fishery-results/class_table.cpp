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

// A label in this list is accepted by Parse, required by it and compared with the replay. The name
// row is left out because it is optional and takes no part in the comparison.
const char* const kLabels[] = {
    card_label::kGame,          card_label::kCapital,     card_label::kFallA,
    card_label::kFallB,         card_label::kGrade,       card_label::kVerdict,
    card_label::kSteadyLine,    card_label::kSteadyA,     card_label::kSteadyB,
    card_label::kSteadyCapital, card_label::kSteadyFallA, card_label::kSteadyFallB,
    card_label::kSteadyGrade,
};

// A number as the card writes it or a spreadsheet writes it again: an optional minus, digits and
// a fraction after a point or a comma, spaces around it ignored.
bool Number(const std::string& raw, double& value) {
  const size_t first = raw.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const std::string s = raw.substr(first, raw.find_last_not_of(' ') + 1 - first);
  std::string plain;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == 1) plain += '-';
  const size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') plain += s[i++];
  if (i == digits || i - digits > 15) return false;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    plain += '.';
    const size_t fraction = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') plain += s[i++];
    if (i == fraction || i - fraction > 6) return false;
  }
  if (i != s.size()) return false;
  value = std::strtod(plain.c_str(), nullptr);
  return std::isfinite(value);
}

bool WholeNumber(const std::string& s, long long lo, long long hi, long long& value) {
  double v = 0;
  if (!Number(s, v) || v != std::floor(v) || v < static_cast<double>(lo) ||
      v > static_cast<double>(hi)) {
    return false;
  }
  value = static_cast<long long>(v);
  return true;
}

// Text as the pupil would read it in a message: inert and short.
std::string Shown(const std::string& text) {
  const std::string shown = Printable(text);
  return "\"" + (shown.size() > 60 ? shown.substr(0, 60) + "..." : shown) + "\"";
}

struct Line {
  size_t row;  // counted as a spreadsheet counts them, blank lines too
  std::string text;
};

// The card's lines whatever the line ends (CRLF, LF, CR, CR CR LF).
std::vector<Line> CardLines(const std::string& text) {
  std::vector<Line> lines(1, {1, ""});
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      lines.back().text += c;
      continue;
    }
    if (c == '\r' && text.compare(i + 1, 1, "\n") == 0) {
      i += 1;
    } else if (c == '\r' && text.compare(i + 1, 2, "\r\n") == 0) {
      i += 2;
    }
    lines.push_back({lines.back().row + 1, ""});
  }
  return lines;
}

// No field of a card holds a line end, so a quote left open means a damaged line.
bool Balanced(const std::string& line) {
  // A quote doubled inside a quoted field adds two, so it does not disturb the parity.
  size_t quotes = 0;
  for (char c : line) quotes += c == '"';
  return quotes % 2 == 0;
}

// The cells of a line without the empty ones a spreadsheet adds after the last.
std::vector<std::string> Cells(const std::string& line, char separator) {
  std::vector<std::string> f = model::SplitCsvLine(line, separator);
  while (!f.empty() && f.back().empty()) f.pop_back();
  return f;
}

// The separator the card's header is written with, or 0 when the first line is no card's.
char SeparatorOfHeader(const std::string& header) {
  for (char separator : {',', ';', '\t'}) {
    const std::vector<std::string> f = Cells(header, separator);
    bool same = f.size() == model::kCardColumns;
    for (size_t k = 0; same && k < f.size(); ++k) same = f[k] == model::kCardColumnNames[k];
    if (same) return separator;
  }
  return 0;
}

bool IsText(const std::string& label) {
  return label == card_label::kGrade || label == card_label::kVerdict ||
         label == card_label::kSteadyLine || label == card_label::kSteadyGrade;
}

// A figure in one form whatever form a spreadsheet gave it, so that copies compare equal.
std::string Canonical(const std::string& cell, bool text) {
  double v = 0;
  if (text || !Number(cell, v)) return model::TextOfCsvCell(cell);
  char buf[64] = {};
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

const char* const kColumnNames[] = {"year",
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

struct Figure {
  size_t row = 0;
  std::string value;
};

struct Parsed {
  model::CardDecisions decisions;
  size_t rows[16] = {};
  std::vector<std::string> years[16];  // cells of each year row
  std::map<std::string, Figure> figures;
  bool in_sea = false;  // the card has the row of a sea with computer companies
  std::string sea;
};

std::string YearField(const Parsed& p, int year, size_t column) {
  return "row " + std::to_string(p.rows[year]) + " (year " + std::to_string(year) + "), " +
         kColumnNames[column];
}

std::string Parse(const std::string& text, Parsed& p, Card& card) {
  std::vector<Line> lines = CardLines(text);
  if (lines[0].text.rfind("\xEF\xBB\xBF", 0) == 0) lines[0].text.erase(0, 3);
  const char separator = SeparatorOfHeader(lines[0].text);
  if (separator == 0) return "not a result card";
  std::vector<std::pair<size_t, std::vector<std::string>>> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = Cells(lines[i].text, separator);
    if (!Balanced(lines[i].text)) return "row " + std::to_string(lines[i].row) + " is damaged";
    if (!f.empty()) rows.emplace_back(lines[i].row, f);
  }
  for (int y = 1; y <= 15; ++y) {
    if (static_cast<size_t>(y) > rows.size()) return "the years end early";
    const auto& [row, f] = rows[static_cast<size_t>(y - 1)];
    p.rows[y] = row;
    if (f.size() != model::kCardColumns) {
      return "row " + std::to_string(row) + " (year " + std::to_string(y) + "): " +
             std::to_string(f.size()) + " cells where a year has " +
             std::to_string(model::kCardColumns);
    }
    long long year = 0;
    if (!WholeNumber(f[0], 1, 15, year) || year != y) {
      return YearField(p, y, 0) + ": holds " + Shown(f[0]) + ", the game gives " +
             std::to_string(y);
    }
    long long ints[5] = {};
    double reals[5] = {};
    const size_t int_fields[5] = {1, 2, 3, 9, 10};
    for (int k = 0; k < 5; ++k) {
      if (!WholeNumber(f[int_fields[k]], -1000000000LL, 1000000000LL, ints[k])) {
        return YearField(p, y, int_fields[k]) + ": holds " + Shown(f[int_fields[k]]) +
               ", the game gives a whole number";
      }
    }
    for (size_t k = 4; k <= 8; ++k) {
      if (!Number(f[k], reals[k - 4]) || std::fabs(reals[k - 4]) > 1e12) {
        return YearField(p, y, k) + ": holds " + Shown(f[k]) + ", the game gives a number";
      }
    }
    p.decisions.ships_a[y] = ints[0];
    p.decisions.ships_b[y] = ints[1];
    p.decisions.in_port[y] = ints[2];
    p.decisions.profit[y] = reals[1];
    p.decisions.money[y] = reals[2];
    p.years[y] = f;
    for (size_t k = 0; k < f.size(); ++k) card.figures += (k > 0 ? "," : "") + Canonical(f[k], false);
    card.figures += "\n";
  }
  bool named = false;
  for (size_t i = 15; i < rows.size(); ++i) {
    const auto& [row, f] = rows[i];
    const std::string at = "row " + std::to_string(row);
    if (f.size() != 2) {
      return at + ": " + std::to_string(f.size()) + " cells where a figure has 2";
    }
    const std::string label = model::TextOfCsvCell(f[0]);
    // The name is no figure: older cards have none, and a copy given another name is a copy.
    if (label == card_label::kName) {
      if (named) return at + ": a second row of " + label;
      named = true;
      card.name = model::NameOfCell(f[1]);
      continue;
    }
    // Nor is the note of a game continued from an earlier version's keeping.
    if (label == card_label::kNote) {
      if (!card.note.empty()) return at + ": a second row of " + label;
      card.note = Printable(model::TextOfCsvCell(f[1]));
      if (card.note.empty()) card.note = " ";
      continue;
    }
    // A sea with computer companies: its make-up, which the figures are played again with.
    if (label == card_label::kSea) {
      if (p.in_sea) return at + ": a second row of " + label;
      p.in_sea = true;
      p.sea = model::TextOfCsvCell(f[1]);
      card.figures += label + "," + Canonical(f[1], true) + "\n";
      continue;
    }
    bool known = false;
    for (const char* l : kLabels) known = known || label == l;
    if (!known) return at + ": " + Shown(label) + " is no figure of a card";
    if (!p.figures.emplace(label, Figure{row, f[1]}).second) {
      return at + ": a second row of " + label;
    }
    card.figures += label + "," + Canonical(f[1], IsText(label)) + "\n";
  }
  const auto whole = [&](const char* label, long long lo, long long hi, long long& v) {
    if (p.figures.count(label) == 0) return std::string("no row of ") + label;
    const Figure& f = p.figures[label];
    if (WholeNumber(f.value, lo, hi, v)) return std::string();
    return "row " + std::to_string(f.row) + ", " + label + ": holds " + Shown(f.value) +
           ", the game gives a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi);
  };
  constexpr long long kMoney = 1000000000000LL;
  long long v = 0;
  std::string why;
  if (!(why = whole(card_label::kGame, 1, 99999, v)).empty()) return why;
  card.game = static_cast<long>(v);
  if (!(why = whole(card_label::kCapital, -kMoney, kMoney, card.capital)).empty()) return why;
  if (!(why = whole(card_label::kFallA, 0, 100, v)).empty()) return why;
  card.fall_a = static_cast<long>(v);
  if (!(why = whole(card_label::kFallB, 0, 100, v)).empty()) return why;
  card.fall_b = static_cast<long>(v);
  if (p.figures.count(card_label::kGrade) == 0) return std::string("no row of ") + card_label::kGrade;
  const Figure& grade = p.figures[card_label::kGrade];
  if (!model::GradeOfWords(model::TextOfCsvCell(grade.value), card.grade)) {
    return "row " + std::to_string(grade.row) + ", " + card_label::kGrade + ": holds " +
           Shown(grade.value) + ", the game gives a grade";
  }
  if (!(why = whole(card_label::kSteadyCapital, -kMoney, kMoney, card.steady_capital)).empty()) {
    return why;
  }
  for (const char* label : kLabels) {
    if (p.figures.count(label) == 0) return std::string("no row of ") + label;
  }
  if (!(why = whole(card_label::kSteadyFallA, 0, 100, v)).empty()) return why;
  card.steady_fall_a = static_cast<long>(v);
  if (!(why = whole(card_label::kSteadyFallB, 0, 100, v)).empty()) return why;
  card.steady_fall_b = static_cast<long>(v);
  return "";
}

// Two decimals written from the same value may differ in the last place when the play's sums
// were made in another order; a spreadsheet may have dropped the zeros after the point.
bool SameFigure(const std::string& card, const std::string& game, bool decimal) {
  double x = 0, y = 0;
  if (!Number(card, x) || !Number(game, y)) return false;
  return decimal ? std::fabs(x - y) <= 0.0100001 : x == y;
}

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
        return YearField(p, y, k) + ": holds " + Shown(p.years[y][k]) + ", the game gives " +
               Shown(want.years[y][k]);
      }
    }
  }
  for (const char* label : kLabels) {
    const Figure& got = p.figures[label];
    const std::string& game = want.figures[label].value;
    double x = 0, y = 0;
    // The capital is rounded from sums that may be made in another order.
    const double slack = std::string(label) == card_label::kCapital ? 1 : 0;
    const bool same = IsText(label)
                          ? model::TextOfCsvCell(got.value) == model::TextOfCsvCell(game)
                          : Number(got.value, x) && Number(game, y) && std::fabs(x - y) <= slack;
    if (!same) {
      return "row " + std::to_string(got.row) + ", " + label + ": holds " + Shown(got.value) +
             ", the game gives " + Shown(model::TextOfCsvCell(game));
    }
  }
  return "";
}

void SortForTable(std::vector<Card>& cards) {
  // RanksAbove sees only grade and capital, so cards alike in both count as equal and need a
  // stable sort to have a fixed order.
  std::stable_sort(cards.begin(), cards.end(), [](const Card& x, const Card& y) {
    return model::RanksAbove(x.grade, x.capital, y.grade, y.capital);
  });
}

}  // namespace classtable
