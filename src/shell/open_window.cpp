#include "shell/open_window.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "game/window_commands.h"
#include "game/window_numbers.h"
#include "game/year_passed.h"
#include "model/game_state.h"
#include "platform/host.h"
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

// The first of the windows that is open, 0 when none is.
int16_t FirstOpen(std::initializer_list<int16_t> windows) {
  for (int16_t w : windows) {
    if (WindowOpen[w]) return w;
  }
  return 0;
}

// An open window that keeps the target from opening, 0 when none does.
int16_t Blocker(int16_t target) {
  switch (target) {
    case game::kControlWindow:
      return FirstOpen({game::kBuyWindow, game::kSellWindow, game::kYearPassedWindow});
    case game::kBuyWindow:
      return FirstOpen({game::kControlWindow, game::kSellWindow, game::kYearPassedWindow});
    case game::kSellWindow:
      return FirstOpen({game::kControlWindow, game::kBuyWindow, game::kYearPassedWindow});
    case game::kYearPassedWindow:
      return FirstOpen({game::kHelpWindow, game::kCapitalWindow, game::kChartsWindow,
                        game::kControlWindow, game::kBuyWindow, game::kSellWindow,
                        game::kYearResultWindow});
    default:  // the help, capital, charts and year result windows
      return FirstOpen({game::kYearPassedWindow});
  }
}

std::string Quoted(std::string_view name) {
  return "«" + std::string(name) + "»";
}

// The picture shows nothing when a request is refused, so the player is told why beside it.
void TellRefused(int16_t target, int16_t blocker) {
  if (target == game::kYearPassedWindow) {
    platform::TellPlayer("Сначала закройте окна (Esc), потом F8");
  } else {
    platform::TellPlayer("Сначала закройте окно " + Quoted(game::kWindowNames[blocker]) + " (Esc)");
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
  if (const int16_t blocker = Blocker(target); blocker != 0) {
    TellRefused(target, blocker);
    return;
  }
  if (Win.IsOpen[target]) {
    // The window on top is in plain sight; one under others may be hidden entirely, its title
    // with it, so it is named by the button that asks for it.
    if (Win.OpenStack[Win.OpenCount] != target) {
      platform::TellPlayer("Окно " + Quoted(game::kButtonLabels[target]) +
                           " уже открыто — оно под другими окнами");
    } else if (target == game::kYearPassedWindow) {
      // In plain sight, but F8 again looks like the next year's, which waits for this window.
      platform::TellPlayer("Год уже закрыт: закройте окно " +
                           Quoted(game::kWindowNames[target]) + " (Esc)");
    }
    return;
  }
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
