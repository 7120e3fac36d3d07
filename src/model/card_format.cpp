/*
 * Turns verdict numbers into grades and grades into words and back, and writes and reads the cells
 * of a CSV line. SplitCsvLine takes the quotes off a cell that CsvText wrote, and TextOfCsvCell
 * then takes off the apostrophes. CsvText and TextOfCsvCell share SplitsCells and Guarded, so both
 * see the same part starts; a change to either helper changes writing and reading together.
 */
#include "model/card_format.h"

#include <initializer_list>

namespace model {

// Any number outside 1..6, even one that is no verdict, gives Unsatisfactory.
Grade GradeOfVerdict(int verdict) {
  if (verdict == 1) return Grade::Excellent;
  if (verdict == 2) return Grade::Good;
  if (verdict >= 3 && verdict <= 6) return Grade::Satisfactory;
  return Grade::Unsatisfactory;
}

const char* GradeWords(Grade grade) {
  switch (grade) {
    case Grade::Excellent:
      return "отлично";
    case Grade::Good:
      return "хорошо";
    case Grade::Satisfactory:
      return "удовлетворительно";
    case Grade::Unsatisfactory:
      break;
  }
  return "неудовлетворительно";
}

// On false, `grade` keeps the value it had.
bool GradeOfWords(const std::string& words, Grade& grade) {
  for (Grade g : {Grade::Excellent, Grade::Good, Grade::Satisfactory, Grade::Unsatisfactory}) {
    if (words == GradeWords(g)) {
      grade = g;
      return true;
    }
  }
  return false;
}

const char* const kCardColumnNames[kCardColumns] = {"Год",
                                                    "Суда в зоне А",
                                                    "Суда в зоне Б",
                                                    "Суда в порту",
                                                    "Улов",
                                                    "Прибыль (тыс. руб.)",
                                                    "Деньги (тыс. руб.)",
                                                    "Популяция в зоне А после улова",
                                                    "Популяция в зоне Б после улова",
                                                    "Чужие суда в зоне А",
                                                    "Чужие суда в зоне Б"};

// Repeats kCardColumnNames in the same order, quoted and joined by commas; a column renamed in one
// must be renamed in the other.
const char* const kCardHeader =
    "\"Год\",\"Суда в зоне А\",\"Суда в зоне Б\",\"Суда в порту\",\"Улов\","
    "\"Прибыль (тыс. руб.)\",\"Деньги (тыс. руб.)\",\"Популяция в зоне А после улова\","
    "\"Популяция в зоне Б после улова\",\"Чужие суда в зоне А\",\"Чужие суда в зоне Б\"";

namespace {

bool SplitsCells(char c) {
  return c == ',' || c == ';' || c == '\t' || c == '|' || c == '\r' || c == '\n';
}

// Whether the part of `text` from `at` (up to the next splitting character) needs the apostrophe.
bool Guarded(const std::string& text, size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  if (at == text.size()) return false;
  const char c = text[at];
  // The apostrophe counts too, so that a text's own leading one survives: 'x is written ''x, and
  // reading drops just the first.
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\'';
}

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  return CsvQuoted(text);
}

std::string CsvQuoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string CsvText(const std::string& text) {
  std::string guarded;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The apostrophe goes ahead of the part's spaces: "a, =b" becomes "a,' =b".
    if ((i == 0 || SplitsCells(text[i - 1])) && Guarded(text, i)) guarded += '\'';
    if (i < text.size()) guarded += text[i];
  }
  return CsvQuoted(guarded);
}

std::string TextOfCsvCell(const std::string& cell) {
  std::string text;
  for (size_t i = 0; i < cell.size(); ++i) {
    const bool part_start = i == 0 || SplitsCells(cell[i - 1]);
    // Drops an apostrophe only where CsvText would have put one, so a cell 'abc stays whole.
    if (part_start && cell[i] == '\'' && Guarded(cell, i + 1)) continue;
    text += cell[i];
  }
  return text;
}

std::vector<std::string> SplitCsvLine(const std::string& line, char separator) {
  // One field exists from the start, so an empty line gives one empty field and "a," gives two.
  std::vector<std::string> f(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote is one character of the text; a single one ends the quoted
      // stretch.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        f.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        f.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      f.emplace_back();
    } else if (c != '\r') {
      f.back() += c;
    }
  }
  return f;
}

}  // namespace model
