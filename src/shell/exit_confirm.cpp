/*
 * Draws a modal yes/no box over a saved piece of screen and polls keyboard and mouse itself until
 * an answer is given. The choice lives in a local selection, 1 for yes and 2 for no, and the
 * drawing helpers only paint it. Yes ends the program from inside the loop; no leaves the loop and
 * restores the screen. The meaning of the last key is kept in the shared Input record, so it
 * carries over from one pass to the next.
 */
#include "shell/exit_confirm.h"

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "services/screen_save.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/mouse.h"

namespace shell {

namespace {

void DrawYes(bool highlighted) {
  static const std::string kYes = platform::Cp866(" Да ");
  graph::SetFillStyle(graph::SolidFill, highlighted ? 8 : 0);
  graph::Bar(250, 179, 282, 189);
  graph::SetColor(highlighted ? 1 : 8);
  graph::OutTextXY(250, 180, kYes);
}

// The plain bar spans 358 to 395, so it also wipes the highlighted bar, which spans 360 to 395.
void DrawNo(bool highlighted) {
  static const std::string kNo = platform::Cp866(" Нет ");
  graph::SetFillStyle(graph::SolidFill, highlighted ? 8 : 0);
  if (highlighted) {
    graph::Bar(360, 179, 395, 189);
  } else {
    graph::Bar(358, 179, 395, 189);
  }
  graph::SetColor(highlighted ? 1 : 8);
  graph::OutTextXY(highlighted ? 359 : 358, 180, kNo);
}

void ShowSelection(int selection) {
  winmgr::HideMouse();
  DrawYes(selection == 1);
  DrawNo(selection == 2);
  winmgr::ShowMouse();
}

[[noreturn]] void Leave() {
  graph::RestoreCrtMode();
  platform::EndProgram(0);
}

}  // namespace

void ConfirmExit() {
  using winmgr::Input;
  static const std::string kQuestion = platform::Cp866("Вы желаете выйти из программы ?");
  // The pointer is hidden before the save so that it does not become part of the saved image.
  winmgr::HideMouse();
  services::SavedScreen saved;
  services::SaveScreenArea(170, 150, 470, 200, saved);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(180, 150, 460, 200);
  graph::SetColor(15);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::Rectangle(180, 150, 460, 200);
  graph::Rectangle(182, 152, 458, 198);
  graph::SetColor(8);
  graph::OutTextXY(196, 160, kQuestion);
  graph::SetColor(15);
  graph::Rectangle(245, 177, 287, 191);
  graph::Rectangle(355, 177, 400, 191);
  DrawYes(true);
  DrawNo(false);
  int selection = 1;
  winmgr::ShowMouse();
  for (;;) {
    uint16_t count = 0;
    uint8_t bx = 0, by = 0;
    while (!winmgr::ButtonPressInfo(1, count, bx, by) && !platform::KeyPressed()) {
    }
    // A waiting key wins over a button press: the coordinates are not refreshed and the click
    // branch is skipped for this pass.
    const bool key = platform::KeyPressed();
    if (winmgr::MousePresent == 1 && !key) {
      Input.EventX = winmgr::MouseX();
      Input.EventY = winmgr::MouseY();
    }
    bool close = false;
    if (key) {
      Input.KeyAvailable = 1;
      const uint8_t ch = platform::ReadKey();
      // K and M are also the second codes of the Left and Right arrows. Other characters,
      // the zero prefix included, deliberately keep the previous key's meaning.
      if (ch == 75)
        Input.LastKeyCode = winmgr::kKeyLeft;
      else if (ch == 77)
        Input.LastKeyCode = winmgr::kKeyRight;
      else if (ch == 13)
        Input.LastKeyCode = 5013;
      // An arrow arrives as zero and then 75 or 77, one pass each. After Right has moved the
      // choice to 2, pressing Left first delivers zero: kKeyRight is kept and does nothing at 2.
      // Then 75 sets kKeyLeft and the choice becomes 1.
      if (Input.LastKeyCode == winmgr::kKeyLeft && selection == 2) {
        selection = 1;
        ShowSelection(selection);
      } else if (Input.LastKeyCode == winmgr::kKeyRight && selection == 1) {
        selection = 2;
        ShowSelection(selection);
      } else if (Input.LastKeyCode == 5013) {
        if (selection == 1) Leave();
        close = true;
      }
    } else {
      const int x = Input.EventX, y = Input.EventY;
      // The strict comparisons accept only the inside of the outline drawn above, x 246 to 286 and
      // y 178 to 190. A click outside both buttons leaves the box open.
      if (245 < x && x < 287 && 177 < y && y < 191) Leave();
      if (355 < x && x < 400 && 177 < y && y < 191) close = true;
    }
    Input.KeyAvailable = 0;
    if (close) break;
  }
  winmgr::HideMouse();
  services::RestoreScreenArea(170, 150, saved);
  winmgr::ShowMouse();
}

}  // namespace shell
