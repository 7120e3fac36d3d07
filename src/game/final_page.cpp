/*
 * Paints the closing screen at fixed screen positions, waits for the player and ends the program.
 * FinalAssessment takes the final figures once and uses them for the text lines, the verdict and
 * the sentence told to the player, while the two charts read the yearly history from the model.
 * The handler set through SetFinalPageHandler runs between drawing and waiting, the last point at
 * which other code can act on the finished page.
 */
#include "game/final_page.h"

#include <cstdint>
#include <string_view>

#include "model/assessment.h"
#include "model/game_state.h"
#include "model/number_format.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "winmgr/mouse.h"

namespace game {
namespace {

constexpr int kTextColumn = 7;

// Both charts use this, so their years line up: year 1 is at 68 and year 15 at 432, within the
// boxes' 50..450.
int YearX(int y) {
  return 26 * y + 42;
}

// The page's texts are UTF-8; the font is drawn in code page 866.
void DrawText(int column, int y, std::string_view utf8) {
  resources::DrawFontText(static_cast<int16_t>(column), static_cast<int16_t>(y),
                          platform::Cp866(utf8));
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
  // Colour 8 is left set for what is drawn next.
  graph::SetColor(8);
}

void DrawYearAxis(int axis_row) {
  for (int y = 1; y <= model::LastYear; ++y) {
    const int x = YearX(y);
    graph::Line(x, axis_row, x, axis_row + 2);
    // A one-digit year is padded to two characters, so it starts 4 pixels further left to bring
    // the digit itself under the tick.
    graph::OutTextXY(y < 10 ? x - 12 : x - 8, axis_row + 4, model::FormatInt(y, 2));
  }
}

// Each year is a vertical step from start[y] to left[y], and a sloping line joins it to the next
// year's start. Year 1 is drawn apart: start_row stands in for start[1], which is not read.
void DrawPopulationCurve(int start_row, const model::Real48* left, const model::Real48* start) {
  graph::Line(51, start_row, 68, start_row);
  graph::Line(68, start_row, 68, model::PopulationRow(left[1]));
  for (int y = 2; y <= model::LastYear; ++y) {
    // The slope shows the change between the end of one year and the start of the next.
    graph::Line(YearX(y - 1), model::PopulationRow(left[y - 1]), YearX(y),
                model::PopulationRow(start[y]));
    graph::Line(YearX(y), model::PopulationRow(start[y]), YearX(y), model::PopulationRow(left[y]));
  }
}

void DrawPopulationChart() {
  const model::GameStateRecord& g = model::GameState;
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
  // Line width is shared state: without this reset the outlines and axis ticks of the next chart
  // would be thick too.
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::Bar(470, 177, 500, 183);
  graph::SetColor(8);
  graph::OutTextXY(510, 176, platform::Cp866("- в зоне А"));

  graph::SetFillStyle(graph::SolidFill, 3);
  graph::SetColor(3);
  graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
  // Drawn second, so this curve covers zone A's where they cross.
  DrawPopulationCurve(162, g.PopulationB, g.StartPopulationB);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::Bar(470, 207, 500, 213);
  graph::SetColor(8);
  graph::OutTextXY(510, 206, platform::Cp866("- в зоне Б"));
}

void DrawProfitChart() {
  // No colour is set before this title; it relies on the 8 left by DrawPopulationChart.
  graph::OutTextXY(138, 249, platform::Cp866("Изменения годовой прибыли"));
  graph::SetFillStyle(graph::SolidFill, 9);
  graph::Bar(50, 260, 450, 320);
  graph::Rectangle(50, 260, 450, 320);
  DrawYearAxis(320);

  model::Real48 profits[16] = {};
  // Indexed from 1 like the axis; entry 0 stays zero.
  for (int y = 1; y <= model::LastYear; ++y) profits[y] = model::YearProfit(y);
  const model::ProfitChartLayout chart = model::ComputeProfitChart(profits);
  graph::SetFillStyle(graph::SolidFill, 11);
  if (chart.has_zero_line) {
    const int z = chart.zero_height;
    graph::SetColor(15);
    // zero_height counts up from row 319: a height of 20 puts the line at row 299.
    graph::Line(51, 319 - z, 449, 319 - z);
    graph::SetColor(8);
    // The label is left out within 5 rows of the bottom and near the top of the box.
    if (z > 5 && z < 53) graph::OutTextXY(40, 315 - z, "0");
    graph::SetFillStyle(graph::SolidFill, 11);
  }
  for (int y = 1; y <= model::LastYear; ++y) {
    // The layout already holds screen rows. Bars are 15 pixels wide at a step of 26, leaving gaps
    // of 11.
    graph::Bar(YearX(y) - 7, chart.row_a[y], YearX(y) + 7, chart.row_b[y]);
  }
}

// Keys still queued from play are thrown away first, or one of them would close the page at once.
void WaitForKeyOrButton() {
  while (platform::KeyPressed()) platform::ReadKey();
  // Only a press that begins once the page is shown ends it, not one made while it was drawn.
  winmgr::ForgetEarlierPress();
  for (;;) {
    uint16_t count = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    // Only the return value matters; count, x and y are there because the call needs them.
    if (winmgr::ButtonPressInfo(1, count, x, y)) return;
    if (platform::KeyPressed()) return;  // left waiting: the program ends anyway
  }
}

FinalPageHandler PageHandler = nullptr;

}  // namespace

std::string FinalLine(const model::FinalFigures& f) {
  return "Игра окончена: капитал " + model::FormatReal(f.capital, 0) + " тыс. руб., оценка - " +
         model::GradeWords(f.grade);
}

void SetFinalPageHandler(FinalPageHandler handler) {
  PageHandler = handler;
}

void FinalAssessment() {
  // Taken once, so that the page and the sentence given to TellPlayer cannot disagree.
  const model::FinalFigures f = model::FinalFiguresOfGame();

  // The pointer stays hidden until the whole page is drawn, since painting over it would spoil the
  // picture.
  winmgr::HideMouse();
  DrawFrame();
  DrawText(24, 37, "Подведем итог Вашей деятельности!");
  DrawText(kTextColumn, 59, model::CapitalLine(f.capital));
  DrawText(kTextColumn, 73, model::FallLineA(f.fall_a));
  DrawText(kTextColumn, 87, model::FallLineB(f.fall_b));
  const model::VerdictLines verdict = model::VerdictText(f.verdict);
  // The verdict takes exactly three rows, continuing the 14-pixel step of the lines above.
  DrawText(kTextColumn, 101, verdict.line[0]);
  DrawText(kTextColumn, 115, verdict.line[1]);
  DrawText(kTextColumn, 129, verdict.line[2]);

  DrawPopulationChart();
  DrawProfitChart();

  DrawText(59, 282, "    Для выхода    ");
  DrawText(59, 296, "нажмите клавишу или");
  DrawText(59, 310, "левую кнопку мыши!");

  winmgr::ShowMouse();
  platform::TellPlayer(FinalLine(f));
  // Has to come before the wait and EndProgram, as nothing after them returns to the caller.
  if (PageHandler != nullptr) PageHandler();
  WaitForKeyOrButton();
  graph::RestoreCrtMode();
  platform::EndProgram(0);
}

}  // namespace game
