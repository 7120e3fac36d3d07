#include "shell/open_window.h"

#include "game/game_keeper.h"
#include "game/window_commands.h"
#include "model/game_state.h"
#include "model/year_transition.h"
#include "services/fatal.h"
#include "shell/shell_state.h"
#include "winmgr/background.h"
#include "winmgr/frames.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/memory_notice.h"
#include "winmgr/mouse.h"
#include "winmgr/stacking.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace shell {

namespace {

// Windows that keep the target from opening while any of them is open.
bool Refused(int16_t target) {
  static const int8_t kBlockers[9][8] = {
      {}, {8}, {8}, {8}, {5, 6, 8}, {4, 6, 8}, {4, 5, 8}, {8}, {1, 2, 3, 4, 5, 6, 7},
  };
  for (int8_t w : kBlockers[target]) {
    if (w != 0 && WindowOpen[w]) return true;
  }
  return false;
}

}  // namespace

void OpenGameWindow() {
  using winmgr::Input;
  using winmgr::Win;
  const int16_t previous = Win.ActiveWindow;
  int16_t target = 0;
  if (Input.KeyAvailable == 1) {
    winmgr::WindowForKey(Input.LastKeyCode, target);
  } else {
    winmgr::IconAtPoint(static_cast<uint16_t>(Input.EventX), static_cast<uint16_t>(Input.EventY),
                        target);
  }
  // Deliberately before the checks: asking for the dialog restarts its count even when refused.
  if (target == 5) model::GameState.ShipsBought = 0;
  if (target == 6) model::GameState.ShipsSold = 0;
  if (target == 8 && model::GameState.Year > 14) {
    game::GameFinished();
    model::EndOfGame();
  }
  if (target < 1 || target > 8) return;
  if (Refused(target)) return;
  if (Win.IsOpen[target]) return;
  Win.ActiveWindow = target;
  if (!services::EnoughMemoryFor(Win.X1[target], Win.Y1[target], Win.X2[target] + 5,
                                 Win.Y2[target] + 5, 5000)) {
    if (winmgr::Manager.MemoryNoticeEnabled == 1) winmgr::ShowNoMemory();
    Win.ActiveWindow = previous;
    return;
  }
  winmgr::HideMouse();
  winmgr::RedrawTopTitle(0);
  winmgr::OpenWindow(target);
  if (Win.IconKind[target] != 0) winmgr::RestoreIconBackground(target);
  uint8_t error = 0;
  winmgr::SaveWindowBackground(target, error);
  winmgr::DrawWindowFrame(target);
  WindowOpen[target] = true;
  if (target == 8) {
    model::YearPassed();
    game::YearClosed();
  } else {
    game::RedrawWindowContent(target);
  }
  winmgr::ShowMouse();
}

}  // namespace shell
