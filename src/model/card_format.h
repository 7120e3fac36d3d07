// The result card's file format, shared by the writer and the class table: the grades' words,
// the header, the labels of the final figures and CSV fields. No game code is needed to read it.
#pragma once
#include <string>
#include <vector>

namespace model {

// The grade named by the last words of a verdict, best first.
enum class Grade { Excellent, Good, Satisfactory, Unsatisfactory };
Grade GradeOfVerdict(int verdict);
// "отлично", "хорошо", "удовлетворительно", "неудовлетворительно" (UTF-8).
const char* GradeWords(Grade grade);
// The grade of its words; false for other text.
bool GradeOfWords(const std::string& words, Grade& grade);
// The order of results: the better grade first, then the higher capital.
template <typename Capital>
bool RanksAbove(Grade grade_x, Capital capital_x, Grade grade_y, Capital capital_y) {
  if (grade_x != grade_y) return static_cast<int>(grade_x) < static_cast<int>(grade_y);
  return capital_x > capital_y;
}

// The names of the year rows' columns, and the first line of every card that writes them.
constexpr int kCardColumns = 11;
extern const char* const kCardColumnNames[kCardColumns];
extern const char* const kCardHeader;

// Labels of the final figures, one row each after the years: label, value.
namespace card_label {
constexpr const char* kGame = "Номер игры";
// The player's name, right after the game's number; only on cards of a named player.
constexpr const char* kName = "Имя";
constexpr const char* kCapital = "Капитал (тыс. руб.)";
constexpr const char* kFallA = "Сокращение популяции в зоне А (%)";
constexpr const char* kFallB = "Сокращение популяции в зоне Б (%)";
constexpr const char* kGrade = "Оценка";
constexpr const char* kVerdict = "Пояснение";
constexpr const char* kSteadyLine = "Лучшая постоянная политика";
constexpr const char* kSteadyA = "Постоянная политика: суда в зоне А";
constexpr const char* kSteadyB = "Постоянная политика: суда в зоне Б";
constexpr const char* kSteadyCapital = "Постоянная политика: капитал (тыс. руб.)";
constexpr const char* kSteadyFallA = "Постоянная политика: сокращение в зоне А (%)";
constexpr const char* kSteadyFallB = "Постоянная политика: сокращение в зоне Б (%)";
constexpr const char* kSteadyGrade = "Постоянная политика: оценка";
// After the figures, only on a card of a sea played with computer companies: its make-up
// ("4 компьютерные компании: Осторожная, Жадная, Жадная, Подражатель").
constexpr const char* kSea = "Море";
// Last, only on a card of a game taken up from an earlier version's kept figures.
constexpr const char* kNote = "Примечание";
constexpr const char* kFromFigures = "продолжена из сохранения прежней версии";
}  // namespace card_label

// One CSV field, quoted when it holds a separator, a quote or a line end.
std::string CsvField(const std::string& text);
// One CSV field, always quoted.
std::string CsvQuoted(const std::string& text);
// A text cell as every CSV of ours writes it: quoted, and an apostrophe put before each part of
// it (its start and whatever follows , ; tab | or a line end) whose first character after spaces
// is = + - @ or an apostrophe. A spreadsheet splits a line on whatever separator its locale
// guesses, so a formula could start in any such part.
std::string CsvText(const std::string& text);
// The text CsvText was given, of the cell's content as read (its quotes already taken off).
std::string TextOfCsvCell(const std::string& cell);
// The fields of one CSV line without line ends inside fields, as the cards are written.
std::vector<std::string> SplitCsvLine(const std::string& line, char separator = ',');

}  // namespace model
