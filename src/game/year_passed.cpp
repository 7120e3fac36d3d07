#include "game/year_passed.h"

#include "game/final_page.h"
#include "game/game_keeper.h"
#include "game/status_panel.h"
#include "model/year_transition.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace game {

void DrawYearPassedText() {
  graph::SetColor(8);
  graph::OutTextXY(winmgr::Win.X1[kYearPassedWindow] + 20, winmgr::Win.Y1[kYearPassedWindow] + 40,
                   platform::Cp866("П р о ш е л  г о д !"));
}

void YearPassed() {
  // The step draws nothing, so closing the year before the text is written shows the same.
  if (!model::CloseYear()) return;
  DrawYearPassedText();

  // The fields lie apart, so drawing them after all figures have changed shows the same.
  winmgr::HideMouse();
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::SetColor(2);
  ClearAndWriteField(StatusField::Money);
  ClearAndWriteField(StatusField::Year);
  ClearAndWriteField(StatusField::OtherShipsA);
  ClearAndWriteField(StatusField::OtherShipsB);
  winmgr::ShowMouse();
  YearClosed();
}

void EndOfGame() {
  GameFinished();
  model::CloseLastYear();
  FinalAssessment();
}

}  // namespace game
