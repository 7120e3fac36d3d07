#include "shell/open_window.h"

#include <initializer_list>

#include "game/window_commands.h"
#include "game/window_numbers.h"
#include "game/year_passed.h"
#include "model/game_state.h"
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

bool AnyOpen(std::initializer_list<int16_t> windows) {
  for (int16_t w : windows) {
    if (WindowOpen[w]) return true;
  }
  return false;
}

// Whether a window that keeps the target from opening is open.
bool Refused(int16_t target) {
  switch (target) {
    case game::kControlWindow:
      return AnyOpen({game::kBuyWindow, game::kSellWindow, game::kYearPassedWindow});
    case game::kBuyWindow:
      return AnyOpen({game::kControlWindow, game::kSellWindow, game::kYearPassedWindow});
    case game::kSellWindow:
      return AnyOpen({game::kControlWindow, game::kBuyWindow, game::kYearPassedWindow});
    case game::kYearPassedWindow:
      return AnyOpen({game::kHelpWindow, game::kCapitalWindow, game::kChartsWindow,
                      game::kControlWindow, game::kBuyWindow, game::kSellWindow,
                      game::kYearResultWindow});
    default:  // the help, capital, charts and year result windows
      return AnyOpen({game::kYearPassedWindow});
  }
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
  if (target == game::kBuyWindow) model::GameState.ShipsBought = 0;
  if (target == game::kSellWindow) model::GameState.ShipsSold = 0;
  if (target == game::kYearPassedWindow && model::GameState.Year > 14) game::EndOfGame();
  if (target < 1 || target > game::kGameWindowCount) return;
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
  if (target == game::kYearPassedWindow) {
    game::YearPassed();
  } else {
    game::RedrawWindowContent(target);
  }
  winmgr::ShowMouse();
}

}  // namespace shell
