// fishery-results [--csv] FILE.csv…: the class table of result cards, sorted by grade and then
// capital. Files that are not whole cards are named on standard error and skipped.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/result_card.h"
#include "model/steady_policy.h"

namespace {

constexpr size_t kLargestCard = 1 << 20;  // a card is a few kilobytes

struct Card {
  std::string file;
  long game = 0;
  long long capital = 0;
  long fall_a = 0;
  long fall_b = 0;
  std::string grade;
  int grade_rank = 0;
  long long steady_capital = 0;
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

int GradeRank(const std::string& words) {
  for (int g = 0; g < 4; ++g) {
    if (words == model::GradeWords(static_cast<model::Grade>(g))) return g;
  }
  return -1;
}

// Why `text` is not a card, or "" when it is one.
std::string ReadCard(const std::string& text, Card& card) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != model::kCardHeader) return "not a result card";
  for (int y = 1; y <= 15; ++y) {
    if (!std::getline(in, line)) return "the years end early";
    const std::vector<std::string> f = model::SplitCsvLine(line);
    long long year = 0;
    if (f.size() != 11 || !WholeNumber(f[0], 1, 15, year) || year != y) {
      return "year " + std::to_string(y) + " is damaged";
    }
  }
  std::map<std::string, std::string> figures;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = model::SplitCsvLine(line);
    if (f.size() == 2) figures[f[0]] = f[1];
  }
  long long v = 0;
  if (!WholeNumber(figures["Номер игры"], 1, 99999, v)) return "no game number";
  card.game = static_cast<long>(v);
  if (!WholeNumber(figures["Капитал (тыс. руб.)"], -1000000000000LL, 1000000000000LL,
                   card.capital)) {
    return "no capital";
  }
  if (!WholeNumber(figures["Сокращение популяции в зоне А (%)"], 0, 100, v)) return "no fall in A";
  card.fall_a = static_cast<long>(v);
  if (!WholeNumber(figures["Сокращение популяции в зоне Б (%)"], 0, 100, v)) return "no fall in B";
  card.fall_b = static_cast<long>(v);
  card.grade = figures["Оценка"];
  card.grade_rank = GradeRank(card.grade);
  if (card.grade_rank < 0) return "no grade";
  if (!WholeNumber(figures["Постоянная политика: капитал (тыс. руб.)"], -1000000000000LL,
                   1000000000000LL, card.steady_capital)) {
    return "no steady policy";
  }
  return "";
}

bool ReadFile(const std::string& path, std::string& text, std::string& why) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > kLargestCard) {
    why = "too large for a result card";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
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
  std::vector<Card> cards;
  bool skipped = false;
  for (const std::string& path : files) {
    std::string text, why;
    Card card;
    if (ReadFile(path, text, why)) why = ReadCard(text, card);
    if (!why.empty()) {
      std::fprintf(stderr, "fishery-results: %s: %s, skipped\n", path.c_str(), why.c_str());
      skipped = true;
      continue;
    }
    card.file = path;
    cards.push_back(card);
  }
  std::stable_sort(cards.begin(), cards.end(), [](const Card& x, const Card& y) {
    if (x.grade_rank != y.grade_rank) return x.grade_rank < y.grade_rank;
    return x.capital > y.capital;
  });
  std::vector<std::vector<std::string>> rows = {{"Игра", "Капитал", "Сокращение в А, %",
                                                 "Сокращение в Б, %", "Оценка",
                                                 "Постоянная политика: капитал", "Файл"}};
  for (const Card& c : cards) {
    rows.push_back({std::to_string(c.game), std::to_string(c.capital), std::to_string(c.fall_a),
                    std::to_string(c.fall_b), c.grade, std::to_string(c.steady_capital), c.file});
  }
  PrintTable(rows, csv);
  return skipped ? 1 : 0;
}
