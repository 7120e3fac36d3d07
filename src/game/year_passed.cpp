#include "game/year_passed.h"

#include "game/final_page.h"
#include "game/game_keeper.h"
#include "game/status_panel.h"
#include "model/game_state.h"
#include "model/number_format.h"
#include "model/year_transition.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace game {
namespace {
YearCloser Closer = nullptr;

[[noreturn]] void FinishGame() {
  GameFinished();
  FinalAssessment();
}
}  // namespace

void SetYearCloser(YearCloser closer) {
  Closer = closer;
}

void DrawYearPassedText() {
  graph::SetColor(8);
  graph::OutTextXY(winmgr::Win.X1[kYearPassedWindow] + 20, winmgr::Win.Y1[kYearPassedWindow] + 40,
                   platform::Cp866("П р о ш е л  г о д !"));
}

std::string YearClosedLine(int year) {
  return "Год " + model::FormatInt(year, 0) + " закрыт: улов " +
         model::FormatReal(model::YearCatch(year), 0) + ", прибыль " +
         model::FormatReal(model::YearProfit(year), 0) + " тыс. руб.";
}

void YearPassed() {
  if (Closer != nullptr) {
    // The text stays up while the rest of the class decides.
    DrawYearPassedText();
    if (!Closer()) FinishGame();
  } else {
    // The step draws nothing, so closing the year before the text is written shows the same.
    if (!model::CloseYear()) return;
    DrawYearPassedText();
  }
  platform::TellPlayer(YearClosedLine(model::GameState.Year - 1));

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
  if (Closer != nullptr) {
    // The sea has no year after the last: the closer comes back once it is finished.
    while (Closer()) {
    }
  } else {
    model::CloseLastYear();
  }
  FinalAssessment();
}

}  // namespace game
