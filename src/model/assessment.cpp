#include "model/assessment.h"

#include <string_view>

#include "model/number_format.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "winmgr/mouse.h"

namespace model {
namespace {

// UTF-8 sources of the verdicts; every line fills the text area (67 or 68 characters).
// Their odd spellings are the game's own published texts, kept on purpose.
struct VerdictSource {
  std::string_view line[3];
};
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

constexpr int kTextColumn = 7;

int YearX(int y) {
  return 26 * y + 42;
}

void DrawText(int column, int y, const std::string& cp866) {
  resources::DrawFontText(static_cast<int16_t>(column), static_cast<int16_t>(y), cp866);
}

void DrawFrame() {
  graph::SetColor(8);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(10, 30, 629, 340);
  graph::Rectangle(10, 30, 629, 340);
  graph::Rectangle(14, 33, 625, 337);
  graph::SetColor(10);
  graph::Rectangle(11, 31, 628, 339);
  graph::Rectangle(12, 32, 627, 338);
  graph::Rectangle(13, 32, 626, 338);
  graph::SetColor(8);
}

void DrawYearAxis(int axis_row) {
  for (int y = 1; y <= LastYear; ++y) {
    const int x = YearX(y);
    graph::Line(x, axis_row, x, axis_row + 2);
    graph::OutTextXY(y < 10 ? x - 12 : x - 8, axis_row + 4, FormatInt(y, 2));
  }
}

void DrawPopulationCurve(int start_row, const Real48* left, const Real48* start) {
  graph::Line(51, start_row, 68, start_row);
  graph::Line(68, start_row, 68, PopulationRow(left[1]));
  for (int y = 2; y <= LastYear; ++y) {
    graph::Line(YearX(y - 1), PopulationRow(left[y - 1]), YearX(y), PopulationRow(start[y]));
    graph::Line(YearX(y), PopulationRow(start[y]), YearX(y), PopulationRow(left[y]));
  }
}

void DrawPopulationChart() {
  const GameStateRecord& g = GameState;
  graph::SetColor(8);
  graph::OutTextXY(106, 149, platform::Cp866("Изменение численности популяции рыбы"));
  graph::SetFillStyle(graph::SolidFill, 9);
  graph::Bar(50, 160, 450, 230);
  graph::Rectangle(50, 160, 450, 230);
  DrawYearAxis(230);

  graph::SetColor(2);
  graph::SetFillStyle(graph::SolidFill, 2);
  graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
  DrawPopulationCurve(171, g.PopulationA, g.StartPopulationA);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::Bar(470, 177, 500, 183);
  graph::SetColor(8);
  graph::OutTextXY(510, 176, platform::Cp866("- в зоне А"));

  graph::SetFillStyle(graph::SolidFill, 3);
  graph::SetColor(3);
  graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
  DrawPopulationCurve(162, g.PopulationB, g.StartPopulationB);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::Bar(470, 207, 500, 213);
  graph::SetColor(8);
  graph::OutTextXY(510, 206, platform::Cp866("- в зоне Б"));
}

void DrawProfitChart() {
  graph::OutTextXY(138, 249, platform::Cp866("Изменения годовой прибыли"));
  graph::SetFillStyle(graph::SolidFill, 9);
  graph::Bar(50, 260, 450, 320);
  graph::Rectangle(50, 260, 450, 320);
  DrawYearAxis(320);

  Real48 profits[16] = {};
  for (int y = 1; y <= LastYear; ++y) profits[y] = YearProfit(y);
  const ProfitChartLayout chart = ComputeProfitChart(profits);
  graph::SetFillStyle(graph::SolidFill, 11);
  if (chart.has_zero_line) {
    const int z = chart.zero_height;
    graph::SetColor(15);
    graph::Line(51, 319 - z, 449, 319 - z);
    graph::SetColor(8);
    if (z > 5 && z < 53) graph::OutTextXY(40, 315 - z, "0");
    graph::SetFillStyle(graph::SolidFill, 11);
  }
  for (int y = 1; y <= LastYear; ++y) {
    graph::Bar(YearX(y) - 7, chart.row_a[y], YearX(y) + 7, chart.row_b[y]);
  }
}

void WaitForKeyOrButton() {
  while (platform::KeyPressed()) platform::ReadKey();
  // Only a press that begins once the page is shown ends it, not one made while it was drawn.
  winmgr::ForgetEarlierPress();
  for (;;) {
    uint16_t count = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    if (winmgr::ButtonPressInfo(1, count, x, y)) return;
    if (platform::KeyPressed()) return;  // left waiting: the program ends anyway
  }
}

FinalPageHandler PageHandler = nullptr;

}  // namespace

void SetFinalPageHandler(FinalPageHandler handler) {
  PageHandler = handler;
}

Real48 FinalCapital() {
  return static_cast<Real48>(GameState.Ships) * GameState.ShipPrice + GameState.Money;
}

CapitalClass ClassifyCapital(Real48 capital) {
  if (capital >= 320000) return CapitalClass::VeryHigh;
  if (capital >= 270000) return CapitalClass::High;
  if (capital >= 60000) return CapitalClass::Small;
  return CapitalClass::VerySmall;
}

PopulationClass ClassifyPopulation(Real48 a, Real48 b) {
  if (a <= 600 || b <= 700) return PopulationClass::Destroyed;
  if (a >= 2250 && b >= 2625) return PopulationClass::Preserved;
  return PopulationClass::Reduced;
}

int VerdictNumber(CapitalClass capital, PopulationClass population) {
  // Rows: capital class; columns: preserved, reduced, destroyed.
  static constexpr int kTable[4][3] = {{1, 4, 8}, {2, 5, 9}, {3, 6, 10}, {3, 7, 10}};
  return kTable[static_cast<int>(capital)][static_cast<int>(population)];
}

VerdictLines VerdictText(int number) {
  VerdictLines lines;
  if (number < 1 || number > 10) return lines;
  for (int i = 0; i < 3; ++i) lines.line[i] = platform::Cp866(kVerdicts[number - 1].line[i]);
  return lines;
}

int64_t PercentFall(Real48 left, Real48 capacity) {
  return RoundHalfAway(100 - left * 100 / capacity);
}

FinalFigures FinalFiguresOfGame() {
  FinalFigures f;
  const Real48 left_a = GameState.PopulationA[LastYear];
  const Real48 left_b = GameState.PopulationB[LastYear];
  f.capital = FinalCapital();
  f.fall_a = PercentFall(left_a, CapacityA);
  f.fall_b = PercentFall(left_b, CapacityB);
  f.verdict = VerdictNumber(ClassifyCapital(f.capital), ClassifyPopulation(left_a, left_b));
  f.grade = GradeOfVerdict(f.verdict);
  return f;
}

std::string CapitalLine(Real48 capital) {
  return platform::Cp866("После 15 лет игрового времени Ваш капитал равен - ") +
         FormatReal(capital, 8) + platform::Cp866(" тыс. руб.");
}

std::string FallLineA(int64_t percent) {
  return platform::Cp866("Численность популяции рыбы  в зоне  А  сократилась на  ") +
         FormatInt(percent, 2) + " % ,";
}

std::string FallLineB(int64_t percent) {
  return platform::Cp866("                            в зоне  Б  сократилась на  ") +
         FormatInt(percent, 2) + " % .";
}

int PopulationRow(Real48 v) {
  return 228 - static_cast<int>(RoundHalfAway(66 * v / 3500));
}

ProfitChartLayout ComputeProfitChart(const Real48 profits[16]) {
  ProfitChartLayout chart;
  Real48 max = 0.01;
  Real48 min = 0;
  for (int y = 1; y <= LastYear; ++y) {
    if (profits[y] > max) max = profits[y];
  }
  for (int y = 1; y <= LastYear; ++y) {
    if (profits[y] < min) min = profits[y];
  }
  if (min == 0) {
    for (int y = 1; y <= LastYear; ++y) {
      chart.row_a[y] = 319;
      chart.row_b[y] = 319 - static_cast<int>(RoundHalfAway(58 * profits[y] / max));
    }
    return chart;
  }
  const int z = static_cast<int>(RoundHalfAway(-min * 48 / (max - min)));
  chart.has_zero_line = true;
  chart.zero_height = z;
  for (int y = 1; y <= LastYear; ++y) {
    if (profits[y] >= 0) {
      chart.row_a[y] = 318 - z;
      chart.row_b[y] = 319 - z - static_cast<int>(RoundHalfAway((58 - z) * profits[y] / max));
    } else {
      chart.row_a[y] = 320 - z;
      chart.row_b[y] = 319 - z + static_cast<int>(RoundHalfAway(z * profits[y] / min));
    }
  }
  return chart;
}

void FinalAssessment() {
  const FinalFigures f = FinalFiguresOfGame();

  winmgr::HideMouse();
  DrawFrame();
  DrawText(24, 37, platform::Cp866("Подведем итог Вашей деятельности!"));
  DrawText(kTextColumn, 59, CapitalLine(f.capital));
  DrawText(kTextColumn, 73, FallLineA(f.fall_a));
  DrawText(kTextColumn, 87, FallLineB(f.fall_b));
  const VerdictLines verdict = VerdictText(f.verdict);
  DrawText(kTextColumn, 101, verdict.line[0]);
  DrawText(kTextColumn, 115, verdict.line[1]);
  DrawText(kTextColumn, 129, verdict.line[2]);

  DrawPopulationChart();
  DrawProfitChart();

  DrawText(59, 282, platform::Cp866("    Для выхода    "));
  DrawText(59, 296, platform::Cp866("нажмите клавишу или"));
  DrawText(59, 310, platform::Cp866("левую кнопку мыши!"));

  winmgr::ShowMouse();
  if (PageHandler != nullptr) PageHandler();
  WaitForKeyOrButton();
  graph::RestoreCrtMode();
  platform::EndProgram(0);
}

}  // namespace model
