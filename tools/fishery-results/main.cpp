// fishery-results [--csv] FILE.csv…: the class table of result cards, sorted by grade and then
// capital. Files that are not whole cards are named on standard error and skipped.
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

constexpr size_t kLargestCard = 1 << 20;  // a card is a few kilobytes

bool ReadFile(const std::string& path, std::string& text, std::string& why) {
  platform::OpenStatus status = platform::OpenStatus::Missing;
  std::FILE* f = platform::OpenRegularFile(path, status);
  if (f == nullptr) {
    why = status == platform::OpenStatus::NotAFile ? "not a file" : std::strerror(errno);
    return false;
  }
  text.clear();
  char chunk[4096];
  size_t n = 0;
  // A read that breaks off leaves a short text, which the card reader names as damaged.
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    text.append(chunk, n);
    if (text.size() > kLargestCard) {
      std::fclose(f);
      why = "too large for a result card";
      return false;
    }
  }
  std::fclose(f);
  return true;
}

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
        std::fputs(model::CsvField(r[i]).c_str(), stdout);
      }
      std::fputs("\r\n", stdout);
    }
    return;
  }
  std::vector<size_t> widths(rows[0].size(), 0);
  for (const auto& r : rows) {
    for (size_t i = 0; i < r.size(); ++i) widths[i] = std::max(widths[i], Width(r[i]));
  }
  for (const auto& r : rows) {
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
    if (ReadFile(path, text, why)) why = classtable::ReadCard(text, card);
    if (!why.empty()) {
      std::fprintf(stderr, "fishery-results: %s: %s, skipped\n", path.c_str(), why.c_str());
      skipped = true;
      continue;
    }
    card.file = path;
    cards.push_back(card);
  }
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
