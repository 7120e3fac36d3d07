/*
 * Converts between grades, their words and verdict numbers, and writes and splits CSV fields.
 * GradeOfWords searches the output of GradeWords, so the spellings exist once. SplitCsvLine undoes
 * the quoting of CsvField and CsvQuoted.
 */
#include "model/card_format.h"

#include <initializer_list>

namespace model {

Grade GradeOfVerdict(int verdict) {
  if (verdict == 1) return Grade::Excellent;
  if (verdict == 2) return Grade::Good;
  if (verdict >= 3 && verdict <= 6) return Grade::Satisfactory;
  // Besides 7 to 10, this takes numbers that are no verdict, such as 0.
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

bool GradeOfWords(const std::string& words, Grade& grade) {
  for (Grade g : {Grade::Excellent, Grade::Good, Grade::Satisfactory, Grade::Unsatisfactory}) {
    if (words == GradeWords(g)) {
      grade = g;
      return true;
    }
  }
  // grade keeps its old value when nothing matches.
  return false;
}

const char* const kCardHeader =
    "Год,Суда в зоне А,Суда в зоне Б,Суда в порту,Улов,Прибыль (тыс. руб.),Деньги (тыс. руб.),"
    "Популяция в зоне А после улова,Популяция в зоне Б после улова,Чужие суда в зоне А,"
    "Чужие суда в зоне Б";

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

std::vector<std::string> SplitCsvLine(const std::string& line) {
  // Starting with one field makes an empty line one empty field, and "a," two fields.
  std::vector<std::string> f(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote must be tested before a closing one: "a""b" in quotes yields a"b.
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
    } else if (c == ',') {
      // Only a comma outside quotes separates fields.
      f.emplace_back();
    } else if (c != '\r') {
      // A carriage return outside quotes is dropped, so a CRLF ending does not stick to the last
      // field.
      f.back() += c;
    }
  }
  return f;
}

}  // namespace model
