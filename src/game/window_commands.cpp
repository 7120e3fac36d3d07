/*
 * Carries out the window commands: close, zoom, move, resize, scroll, select a line and switch.
 * Each works on Win.ActiveWindow and returns at once when no window is open. The window manager
 * handles geometry, frames and saved backgrounds, and RedrawWindowContent then fills in what the
 * game shows in that window. Win.OpenStack runs from 1 at the bottom to OpenCount at the top, and
 * ActiveWindow has to be kept in step with it.
 */
#include "game/window_commands.h"

#include "content/scroll_bars.h"
#include "content/scrolling.h"
#include "content/text_storage.h"
#include "game/charts.h"
#include "game/control_window.h"
#include "game/trade_windows.h"
#include "game/window_numbers.h"
#include "game/year_passed.h"
#include "game/year_result_window.h"
#include "winmgr/background.h"
#include "winmgr/frames.h"
#include "winmgr/geometry.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"
#include "winmgr/stacking.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace game {

using winmgr::Input;
using winmgr::SelectActionCode;
using winmgr::Win;
using winmgr::WindowOpCode;

bool WindowOpen[kGameWindowCount + 1] = {};

// Numbers without a painter are ignored, so callers can pass a window number without checking it
// first.
void RedrawWindowContent(int16_t w) {
  switch (w) {
    case kHelpWindow:
      content::RedrawContent(kHelpWindow);
      break;
    case kCapitalWindow:
      DrawCapitalWindow();
      break;
    case kChartsWindow:
      DrawChartsWindow();
      break;
    case kControlWindow:
      DrawControlWindow();
      break;
    case kBuyWindow:
      DrawBuyWindow();
      break;
    case kSellWindow:
      DrawSellWindow();
      break;
    case kYearResultWindow:
      DrawYearResultWindow();
      break;
    case kYearPassedWindow:
      DrawYearPassedText();
      break;
    default:
      break;
  }
}

void CloseActiveWindow() {
  if (Win.OpenCount <= 0) return;
  const int16_t w = Win.ActiveWindow;
  winmgr::HideMouse();
  winmgr::CloseWindow(w);
  // The range check protects WindowOpen, which has entries only for the game's own windows.
  if (w >= 1 && w <= kGameWindowCount) WindowOpen[w] = false;
  if (Win.IconKind[w] == 1 || Win.IconKind[w] == 2) winmgr::SaveIconBackground(w);
  --Win.OpenCount;
  if (Win.OpenCount == 0) {
    Win.ActiveWindow = 0;
  } else {
    // OpenCount is already lowered, so it now indexes the window below the closed one: with three
    // open, closing the top makes OpenStack[2] active.
    Win.ActiveWindow = Win.OpenStack[Win.OpenCount];
    winmgr::RedrawTopTitle(Win.StripeColor[Win.ActiveWindow]);
    // Other kinds came back with the closed window's saved background.
    if (Win.ContentKind[Win.ActiveWindow] == 2) RedrawWindowContent(Win.ActiveWindow);
  }
  winmgr::ShowMouse();
}

namespace {

// The order left, up, right, down, finish is fixed by position in StepKeys. Moving and resizing
// use different keys, so each loads its own set before it starts.
void SetStepKeys(int16_t left, int16_t up, int16_t right, int16_t down, int16_t finish) {
  const int16_t keys[5] = {left, up, right, down, finish};
  for (int i = 0; i < 5; ++i) winmgr::Manager.StepKeys[i] = keys[i];
}

void RepaintActive() {
  winmgr::DrawWindowFrame(Win.ActiveWindow);
  RedrawWindowContent(Win.ActiveWindow);
}

}  // namespace

void ZoomActiveWindow() {
  if (Win.OpenCount <= 0) return;
  winmgr::HideMouse();
  winmgr::ToggleZoom(Win.ActiveWindow, 8, 13, 625, 255);
  RepaintActive();
  winmgr::ShowMouse();
}

void MoveActiveWindow() {
  if (Win.OpenCount <= 0) return;
  winmgr::HideMouse();
  SetStepKeys(winmgr::kKeyScrollLeft, winmgr::kKeyScrollUp, winmgr::kKeyScrollRight,
              winmgr::kKeyScrollDown, winmgr::kKeyEnter);
  winmgr::MoveWindow(Win.ActiveWindow, 8, 13, 625, 255);
  RepaintActive();
  winmgr::ShowMouse();
}

void ResizeActiveWindow() {
  if (Win.OpenCount <= 0) return;
  const int16_t w = Win.ActiveWindow;
  // Only a window with at least one scroll bar can be resized; for others the command does
  // nothing.
  if (!Win.HasVScroll[w] && !Win.HasHScroll[w]) return;
  winmgr::HideMouse();
  SetStepKeys(winmgr::kKeyShiftLeft, winmgr::kKeyShiftUp, winmgr::kKeyShiftRight,
              winmgr::kKeyShiftDown, winmgr::kKeyEnter);
  winmgr::ResizeWindow(w, 68, 74, 625, 255);
  RepaintActive();
  winmgr::ShowMouse();
}

void ScrollCommand(WindowOpCode op) {
  if (Win.OpenCount <= 0) return;
  const int16_t w = Win.ActiveWindow;
  // Scrolling needs enabled content, and below it also needs content kind 1; other kinds are left
  // as they are.
  if (Win.ContentEnabled[w] != 1) return;
  winmgr::HideMouse();
  if (Win.ContentKind[w] == 1) {
    switch (op) {
      case WindowOpCode::ScrollUp:
        content::LineUp(w);
        break;
      case WindowOpCode::ScrollDown:
        content::LineDown(w);
        break;
      case WindowOpCode::ScrollLeft:
        content::ColumnLeft(w);
        break;
      case WindowOpCode::ScrollRight:
        content::ColumnRight(w);
        break;
      default:
        break;
    }
  }
  winmgr::ShowMouse();
}

void ThumbDragCommand(WindowOpCode op) {
  if (Win.OpenCount <= 0) return;
  const int16_t w = Win.ActiveWindow;
  if (Win.ContentKind[w] != 1) return;
  if (op == WindowOpCode::DragVThumb)
    content::DragVThumbText(w);
  else if (op == WindowOpCode::DragHThumb)
    content::DragHThumbText(w);
}

void ContentClickCommand() {
  if (Win.OpenCount <= 0) return;
  const int16_t w = Win.ActiveWindow;
  if (Win.ContentEnabled[w] != 1) return;
  // Starts as the current line, so if no click is looked up the difference below is 0 and the
  // selection stays put.
  int16_t row = Win.SelLine[w];
  if (winmgr::MousePresent == 1 && Input.KeyAvailable == 0) {
    uint8_t activate = 0;
    winmgr::LocateContentClick(w, static_cast<uint16_t>(Input.EventX),
                               static_cast<uint16_t>(Input.EventY), Input.SelectAction, row,
                               activate);
  }
  if (Input.SelectAction != SelectActionCode::MoveSelection || Win.ContentKind[w] != 1) return;
  winmgr::HideMouse();
  const int d = Win.SelLine[w] - row;
  for (int i = 0; i < d; ++i) content::PrevLine(w, Win.SelPos[w]);
  for (int i = 0; i < -d; ++i) content::NextLine(w, Win.SelPos[w]);
  // Has to be computed before SelLine is overwritten, as it records the old position: TopLine 10
  // and SelLine 3 give 11.
  Win.PrevVPos[w] = static_cast<int16_t>(Win.TopLine[w] + Win.SelLine[w] - 2);
  Win.SelLine[w] = row;
  if (Win.HasVScroll[w] && Win.ShowVThumb[w]) content::UpdateVThumb(w);
  winmgr::ShowMouse();
}

void SwitchActiveWindow() {
  if (Win.OpenCount <= 0) return;
  int16_t target = 0;
  if (Input.KeyAvailable == 1) {
    // A key press picks the bottom window of the stack, and the event position is set to its
    // corner as if it had been clicked there.
    target = Win.OpenStack[1];
    Input.EventX = Win.X1[target];
    Input.EventY = Win.Y1[target];
  } else {
    winmgr::WindowAtPoint(static_cast<uint16_t>(Input.EventX), static_cast<uint16_t>(Input.EventY),
                          target);
  }
  // Target 0 means no window was found; the check also stops a switch to the window that is
  // already active.
  if (target == Win.ActiveWindow || target < 1 || target > winmgr::kLastWindow) return;
  winmgr::HideMouse();
  // Set before WindowsAbove and RaiseWindow, neither of which is passed the target as an argument.
  winmgr::Manager.RaiseTarget = target;
  int16_t above[winmgr::kWindowSlots] = {};  // 1..n, topmost first
  int16_t n = 0;
  winmgr::WindowsAbove(above, n);
  uint8_t error = 0;
  if (n > 0) {
    // Backgrounds are put back from the topmost window down, the target last, because each one
    // holds what lay under its window when it was saved.
    for (int i = 1; i <= n; ++i) winmgr::RestoreWindowBackground(above[i]);
    winmgr::RestoreWindowBackground(target);
    // The windows are rebuilt from the lowest up. Each background is saved before its window is
    // drawn, so it captures what is now beneath it; the target follows last and ends on top.
    for (int i = n; i >= 1; --i) {
      winmgr::SaveWindowBackground(above[i], error);
      winmgr::DrawWindowFrame(above[i]);
      RedrawWindowContent(above[i]);
      winmgr::DrawTitleBar(above[i], 0);
    }
    winmgr::SaveWindowBackground(target, error);
    winmgr::DrawWindowFrame(target);
    RedrawWindowContent(target);
    // The loop has already redrawn the title bar of above[1] with 0; an active window that is not
    // above[1] gets it here.
    if (above[1] != Win.ActiveWindow) winmgr::DrawTitleBar(Win.ActiveWindow, 0);
  } else {
    // Nothing covers the target, so its frame stays and only the two title bars change, plus the
    // content if it is of kind 2.
    winmgr::DrawTitleBar(Win.ActiveWindow, 0);
    if (Win.ContentKind[target] == 2) RedrawWindowContent(target);
    winmgr::DrawTitleBar(target, Win.StripeColor[target]);
  }
  winmgr::RaiseWindow();
  // Changed last, because the title bar steps above still need the window that was active before.
  Win.ActiveWindow = target;
  winmgr::ShowMouse();
}

}  // namespace game
