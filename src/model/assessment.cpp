/*
 * Turns a played game into the figures, sentences and chart rows of its closing page.
 * FinalFiguresOf joins the steps: it values the fleet, reads the stocks at index LastYear, sorts
 * capital and stocks into classes, and gets from them the verdict number and the grade.
 * VerdictText looks up the wording of that number. FinalCapital and FinalFiguresOfGame read the
 * global GameState; the other functions work on their arguments alone, so they serve any record.
 * The stocks mean something only once year 15 has been played.
 */
#include "model/assessment.h"

#include <string_view>

#include "model/number_format.h"

namespace model {
namespace {

// The verdicts; every line fills the text area (67 or 68 characters).
// Their odd spellings are the game's own published texts, kept on purpose.
struct VerdictSource {
  std::string_view line[3];
};
// Verdict n stands at index n - 1. The order is tied to the numbers in VerdictNumber's table and
// to the ranges in GradeOfVerdict, so an entry moved here would show a text that contradicts its
// grade.
constexpr VerdictSource kVerdicts[10] = {
    {{"Вы граммотно управляли компанией. Вам удалось получить большую при-",
      "быль и сохранить численность  популяции  на  высоком  уровне.  Ваша",
      "оценка - отлично.                                                  "}},
    {{"Вы проявили заботу о сохранении популяции рыбы и получили достаточ-",
      "но высокую прибыль. Но можно достичь большего. Ваша оценка - хорошо.", ""}},
    {{"Вы проявили заботу о популяции рыбы и при этом  получили  небольшую",
      "прибыль. А этого недостаточно, чтобы получить хорошую оценку.  Ваша",
      "оценка - удовлетворительно.                                        "}},
    {{"Вы получили очень высокую прибыль, но при этом численность  популя-",
      "ции рыбы значительно сократилась. Надо больше внимания уделять сох-",
      "ранению популяции рыбы. Ваша оценка - удовлетворительно.           "}},
    {{"Вы получили высокую прибыль, но мало внимания уделили популяции ры-",
      "бы. Чиленность рыбы значительно сократилась. Ваша оценка - удовлет-",
      "ворительно.                                                        "}},
    {{"Небольшая прибыль и значительное сокращение  численности  популяции",
      "рыбы не позволяют поставить Вам оценку выше \"удовлетворительно\".   ",
      "                                                                   "}},
    {{"В результате Ваших действий значительно сократилась численность по-",
      "пуляции рыбы. Да и прибыль у  Вас  очень  маленькая.  Поэтому  Ваша",
      "оценка - неудовлетворительно.                                      "}},
    {{"Вы получили очень высокую прибыль, но при этом  погубили  популяцию",
      "рыбы, а этого нельзя было делать. Ваша оценка - неудовлетворительно.",
      "                                                                   "}},
    {{"Вы получили высокую прибыль, но при  этом  погубли  популяцию  рыбы,",
      "а этого нельзя было делать. Ваша оценка - неудовлетворительно.      ", ""}},
    {{"Своими непродуманными действиями  Вы  погубили  популяцию.  Поэтому",
      "Ваша оценка - неудовлетворительно.                                 ",
      "                                                                   "}},
};

}  // namespace

Real48 FinalCapital() {
  return FinalCapitalOf(GameState);
}

// Ships count at the full price although SellOneShip pays half. The opening position of 3 ships at
// 15000 with 15000 in money gives 60000, just enough for CapitalClass::Small.
Real48 FinalCapitalOf(const GameStateRecord& g) {
  return static_cast<Real48>(g.Ships) * g.ShipPrice + g.Money;
}

// The bounds are inclusive and tested from the top down: 270000 is High, 269999 is Small.
CapitalClass ClassifyCapital(Real48 capital) {
  if (capital >= 320000) return CapitalClass::VeryHigh;
  if (capital >= 270000) return CapitalClass::High;
  if (capital >= 60000) return CapitalClass::Small;
  return CapitalClass::VerySmall;
}

// One ruined zone is enough for Destroyed, so that test comes first: a = 3000 with b = 700 is
// Destroyed. Preserved needs both zones. The bounds are 20 % and 75 % of each capacity, for
// instance 600 and 2250 of 3000.
PopulationClass ClassifyPopulation(Real48 a, Real48 b) {
  if (a <= 600 || b <= 700) return PopulationClass::Destroyed;
  if (a >= 2250 && b >= 2625) return PopulationClass::Preserved;
  return PopulationClass::Reduced;
}

int VerdictNumber(CapitalClass capital, PopulationClass population) {
  // Rows: capital class; columns: preserved, reduced, destroyed.
  static constexpr int kTable[4][3] = {{1, 4, 8}, {2, 5, 9}, {3, 6, 10}, {3, 7, 10}};
  // The enumerators' values are the indices, so reordering either enum changes verdicts. Small (2)
  // with Reduced (1) gives 6.
  return kTable[static_cast<int>(capital)][static_cast<int>(population)];
}

VerdictLines VerdictText(int number) {
  VerdictLines lines;
  // A number outside 1..10 gives three empty lines instead of a read past the table.
  if (number < 1 || number > 10) return lines;
  for (int i = 0; i < 3; ++i) lines.line[i] = kVerdicts[number - 1].line[i];
  return lines;
}

int64_t PercentFall(Real48 left, Real48 capacity) {
  // The capacity must not be 0. With 2250 left of 3000 the result is 100 - 75 = 25.
  return RoundHalfAway(100 - left * 100 / capacity);
}

FinalFigures FinalFiguresOfGame() {
  return FinalFiguresOf(GameState);
}

FinalFigures FinalFiguresOf(const GameStateRecord& g) {
  FinalFigures f;
  const Real48 left_a = g.PopulationA[LastYear];
  const Real48 left_b = g.PopulationB[LastYear];
  f.capital = FinalCapitalOf(g);
  f.fall_a = PercentFall(left_a, CapacityA);
  f.fall_b = PercentFall(left_b, CapacityB);
  // The classes use the stocks themselves, not the rounded falls: 601 and 600 left in zone A both
  // show 80 %, but only 600 counts as destroyed.
  f.verdict = VerdictNumber(ClassifyCapital(f.capital), ClassifyPopulation(left_a, left_b));
  f.grade = GradeOfVerdict(f.verdict);
  return f;
}

std::string CapitalLine(Real48 capital) {
  return "После 15 лет игрового времени Ваш капитал равен - " + FormatReal(capital, 8) +
         " тыс. руб.";
}

std::string FallLineA(int64_t percent) {
  return "Численность популяции рыбы  в зоне  А  сократилась на  " + FormatInt(percent, 2) + " % ,";
}

std::string FallLineB(int64_t percent) {
  return "                            в зоне  Б  сократилась на  " + FormatInt(percent, 2) + " % .";
}

int PopulationRow(Real48 v) {
  // Rows count downwards, so a larger stock gets a smaller row: 0 lies at 228, 3000 at 171 and
  // 3500 at 162.
  return 228 - static_cast<int>(RoundHalfAway(66 * v / 3500));
}

ProfitChartLayout ComputeProfitChart(const Real48 profits[16]) {
  ProfitChartLayout chart;
  // The small positive start keeps the divisions below from dividing by 0 when no year made a
  // profit.
  Real48 max = 0.01;
  Real48 min = 0;
  for (int y = 1; y <= LastYear; ++y) {
    if (profits[y] > max) max = profits[y];
  }
  for (int y = 1; y <= LastYear; ++y) {
    if (profits[y] < min) min = profits[y];
  }
  // min starts at 0 and only falls, so 0 here means no loss. The best year then rises 58 rows,
  // from 319 to 261.
  if (min == 0) {
    for (int y = 1; y <= LastYear; ++y) {
      chart.row_a[y] = 319;
      chart.row_b[y] = 319 - static_cast<int>(RoundHalfAway(58 * profits[y] / max));
    }
    return chart;
  }
  // The loss side gets its share of 48 rows, which leaves at least 10 of the 58 for profits. With
  // min -50000 and max 100000, z is 16: the best year ends at row 261 and the worst at 319.
  const int z = static_cast<int>(RoundHalfAway(-min * 48 / (max - min)));
  chart.has_zero_line = true;
  chart.zero_height = z;
  for (int y = 1; y <= LastYear; ++y) {
    if (profits[y] >= 0) {
      chart.row_a[y] = 318 - z;
      chart.row_b[y] = 319 - z - static_cast<int>(RoundHalfAway((58 - z) * profits[y] / max));
    } else {
      chart.row_a[y] = 320 - z;
      // Both values are negative, so the quotient is positive and the bar grows downwards.
      chart.row_b[y] = 319 - z + static_cast<int>(RoundHalfAway(z * profits[y] / min));
    }
  }
  return chart;
}

}  // namespace model
