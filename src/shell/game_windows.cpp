/*
 * Keeps the frame, icon place, title and colour of the game windows as table rows and hands one
 * row at a time to the window manager. A row's position is also the window number given to
 * CreateWindow, so rows cannot be reordered on their own.
 */
#include "shell/game_windows.h"

#include "platform/cp866.h"
#include "winmgr/window_lifecycle.h"

namespace shell {

const GameWindowDefinition kGameWindows[game::kGameWindowCount + 1] = {
    {},
    {"Помощь", 1, 10, 15, 412, 240, 165, 268, 245, 286, true, 10},
    {"Капитал", 2, 10, 20, 310, 240, 165, 295, 245, 315, false, 10},
    {"Графики", 2, 340, 15, 600, 250, 165, 322, 245, 341, false, 10},
    {"Управление", 1, 180, 40, 460, 200, 259, 268, 338, 286, false, 10},
    {"Покупка", 1, 250, 50, 550, 190, 259, 295, 338, 315, false, 2},
    {"Продажа", 1, 250, 50, 550, 210, 259, 322, 338, 341, false, 2},
    {"Итог за год", 1, 200, 50, 602, 180, 350, 268, 430, 286, false, 2},
    {"    !    ", 2, 220, 120, 420, 190, 350, 295, 430, 315, false, 10},
};

void DefineGameWindow(int16_t n) {
  // n indexes the table directly, so it must lie between 1 and kGameWindowCount.
  const GameWindowDefinition& d = kGameWindows[n];
  const uint8_t bars = d.scroll_bars ? 1 : 0;
  winmgr::CreateWindow(n, d.kind, d.kind, d.x1, d.y1, d.x2, d.y2, d.ix1, d.iy1, d.ix2, d.iy2,
                       platform::Cp866(d.title), 1, 8, bars, bars, bars, bars, d.stripe_color);
  winmgr::SetWindowGeometry(n, d.x1, d.y1, d.x2, d.y2);
}

}  // namespace shell
