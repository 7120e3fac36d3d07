#include "class_table.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace classtable {

namespace card_label = model::card_label;

namespace {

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

}  // namespace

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
    if (f.size() != model::kCardColumns || !WholeNumber(f[0], 1, 15, year) || year != y) {
      return "year " + std::to_string(y) + " is damaged";
    }
  }
  std::map<std::string, std::string> figures;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = model::SplitCsvLine(line);
    if (f.size() == 2) figures[f[0]] = f[1];
  }
  long long v = 0;
  if (!WholeNumber(figures[card_label::kGame], 1, 99999, v)) return "no game number";
  card.game = static_cast<long>(v);
  if (!WholeNumber(figures[card_label::kCapital], -1000000000000LL, 1000000000000LL,
                   card.capital)) {
    return "no capital";
  }
  if (!WholeNumber(figures[card_label::kFallA], 0, 100, v)) return "no fall in A";
  card.fall_a = static_cast<long>(v);
  if (!WholeNumber(figures[card_label::kFallB], 0, 100, v)) return "no fall in B";
  card.fall_b = static_cast<long>(v);
  if (!model::GradeOfWords(figures[card_label::kGrade], card.grade)) return "no grade";
  if (!WholeNumber(figures[card_label::kSteadyCapital], -1000000000000LL, 1000000000000LL,
                   card.steady_capital)) {
    return "no steady policy";
  }
  return "";
}

}  // namespace classtable
