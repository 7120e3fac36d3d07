/*
 * Turns paging keys and wheel turns into scrolling of the active window. Both commands ask
 * ActiveTextWindow for a target first and treat 0 as nothing to scroll; the mouse is hidden only
 * around an actual move.
 */
#include "game/text_scroll.h"

#include "content/scrolling.h"
#include "content/text_storage.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace game {

namespace {

using winmgr::Win;

constexpr int16_t kKeyHome = 5071;
constexpr int16_t kKeyPgUp = 5073;
constexpr int16_t kKeyEnd = 5079;
constexpr int16_t kKeyPgDn = 5081;
constexpr int32_t kLinesPerWheelTurn = 3;

// The active window when its view can move along the lines, else 0.
int16_t ActiveTextWindow() {
  if (Win.OpenCount <= 0) return 0;
  const int16_t w = Win.ActiveWindow;
  // The range is checked before w indexes the window table; slot 0 stands for no window.
  if (w < 1 || w >= winmgr::kWindowSlots) return 0;
  if (Win.ContentEnabled[w] != 1 || Win.ContentKind[w] != 1 || !Win.HasVScroll[w]) return 0;
  return w;
}

}  // namespace

void TextWindowKey(int16_t key) {
  if (key != kKeyHome && key != kKeyPgUp && key != kKeyEnd && key != kKeyPgDn) return;
  const int16_t w = ActiveTextWindow();
  if (w == 0) return;
  winmgr::HideMouse();
  // The page is measured at each key press, so it follows a resized window.
  const int32_t page = content::VisibleRows(w);
  if (key == kKeyPgUp) content::ScrollLines(w, -page);
  if (key == kKeyPgDn) content::ScrollLines(w, page);
  if (key == kKeyHome) content::ShowStart(w);
  if (key == kKeyEnd) content::ShowEnd(w);
  winmgr::ShowMouse();
}

bool WheelCommand() {
  const int16_t turns = winmgr::WheelTurns();
  if (turns == 0) return false;
  const int16_t w = ActiveTextWindow();
  // The turns are already taken, so they count as handled even without a window to scroll.
  if (w == 0) return true;
  winmgr::HideMouse();
  // The sign carries the direction: -2 turns give -6 lines, a move up.
  content::ScrollLines(w, turns * kLinesPerWheelTurn);
  winmgr::ShowMouse();
  return true;
}

}  // namespace game
