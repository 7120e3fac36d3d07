// fishery-results [--csv] FILE.csv…: the class table of result cards, sorted by grade and then
// capital. Files that are not whole cards of a game played by its rules are named on standard
// error and skipped; cards of different games and copies of one card are pointed out.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "class_table.h"
#include "model/card_format.h"
#include "platform/data_file.h"

namespace {

size_t Width(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

void PrintTable(const std::vector<std::vector<std::string>>& rows, bool csv) {
  if (csv) {
    std::fputs("\xEF\xBB\xBF", stdout);
    for (const auto& r : rows) {
      for (size_t i = 0; i < r.size(); ++i) {
        std::fputs((i > 0 ? "," : ""), stdout);
        std::fputs(model::CsvField(classtable::SpreadsheetCell(r[i])).c_str(), stdout);
      }
      std::fputs("\r\n", stdout);
    }
    return;
  }
  std::vector<std::vector<std::string>> shown = rows;
  for (auto& r : shown) {
    for (std::string& cell : r) cell = classtable::Printable(cell);
  }
  std::vector<size_t> widths(rows[0].size(), 0);
  for (const auto& r : shown) {
    for (size_t i = 0; i < r.size(); ++i) widths[i] = std::max(widths[i], Width(r[i]));
  }
  for (const auto& r : shown) {
    std::string line;
    for (size_t i = 0; i < r.size(); ++i) {
      const std::string pad(widths[i] - Width(r[i]), ' ');
      // Numbers stand right-aligned, words left-aligned; the last column carries no padding.
      const bool words = i == 4 || i + 1 == r.size();
      if (i > 0) line += "  ";
      line += words ? r[i] + (i + 1 == r.size() ? "" : pad) : pad + r[i];
    }
    std::puts(line.c_str());
  }
}

// A class plays one game number; another number or the same card twice is worth a word.
void WarnAboutMixedCards(const std::vector<classtable::Card>& cards) {
  std::map<long, int> games;
  for (const classtable::Card& c : cards) ++games[c.game];
  if (games.size() > 1) {
    std::string list;
    for (const auto& [game, count] : games) {
      list += (list.empty() ? "" : ", ") + std::to_string(game) + " (" + std::to_string(count) +
              (count == 1 ? " card)" : " cards)");
    }
    std::fprintf(stderr, "fishery-results: warning: cards of different games: %s\n", list.c_str());
  }
  std::map<std::string, const classtable::Card*> first;
  for (const classtable::Card& c : cards) {
    const auto [at, fresh] = first.emplace(c.figures, &c);
    if (!fresh) {
      std::fprintf(stderr, "fishery-results: warning: %s holds the same figures as %s\n",
                   classtable::Printable(c.file).c_str(),
                   classtable::Printable(at->second->file).c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool csv = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--csv") {
      csv = true;
    } else if (a == "--help" || a == "-h") {
      std::printf(
          "usage: fishery-results [--csv] FILE.csv...\n"
          "Prints the class table of the result cards, best grade and capital first.\n");
      return 0;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: fishery-results [--csv] FILE.csv...\n");
    return 2;
  }
  std::vector<classtable::Card> cards;
  bool skipped = false;
  for (const std::string& path : files) {
    std::string text, why;
    classtable::Card card;
    if (platform::ReadSmallFile(path, platform::kCardFileLimit, text, why)) {
      why = classtable::ReadAndCheckCard(text, card);
    }
    if (!why.empty()) {
      std::fprintf(stderr, "fishery-results: %s: %s, skipped\n",
                   classtable::Printable(path).c_str(), why.c_str());
      skipped = true;
      continue;
    }
    card.file = path;
    cards.push_back(card);
  }
  WarnAboutMixedCards(cards);
  std::stable_sort(cards.begin(), cards.end(),
                   [](const classtable::Card& x, const classtable::Card& y) {
                     return model::RanksAbove(x.grade, x.capital, y.grade, y.capital);
                   });
  std::vector<std::vector<std::string>> rows = {{"Игра", "Капитал", "Сокращение в А, %",
                                                 "Сокращение в Б, %", "Оценка",
                                                 "Постоянная политика: капитал", "Файл"}};
  for (const classtable::Card& c : cards) {
    rows.push_back({std::to_string(c.game), std::to_string(c.capital), std::to_string(c.fall_a),
                    std::to_string(c.fall_b), model::GradeWords(c.grade),
                    std::to_string(c.steady_capital), c.file});
  }
  PrintTable(rows, csv);
  return skipped ? 1 : 0;
}
