#include "shell/main_loop.h"

#include "game/control_window.h"
#include "game/text_scroll.h"
#include "game/trade_windows.h"
#include "game/window_commands.h"
#include "game/window_numbers.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/repeat_beat.h"
#include "shell/exit_confirm.h"
#include "shell/key_help.h"
#include "shell/open_window.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace shell {

using winmgr::ButtonGroupCode;
using winmgr::Input;
using winmgr::InputModeCode;
using winmgr::Win;
using winmgr::WindowOpCode;

namespace {

void RunWindowOperation() {
  switch (Input.WindowOp) {
    case WindowOpCode::Close:
      game::CloseActiveWindow();
      break;
    case WindowOpCode::Zoom:
      if (Win.ActiveWindow == game::kHelpWindow) game::ZoomActiveWindow();
      break;
    case WindowOpCode::Move:
      game::MoveActiveWindow();
      break;
    case WindowOpCode::Resize:
      game::ResizeActiveWindow();
      break;
    case WindowOpCode::ScrollUp:
    case WindowOpCode::ScrollDown:
    case WindowOpCode::ScrollLeft:
    case WindowOpCode::ScrollRight:
      game::ScrollCommand(Input.WindowOp);
      break;
    case WindowOpCode::DragVThumb:
    case WindowOpCode::DragHThumb:
      game::ThumbDragCommand(Input.WindowOp);
      break;
    case WindowOpCode::Content:
      if (Win.ActiveWindow != game::kHelpWindow) game::ContentClickCommand();
      break;
    case WindowOpCode::Nothing:
      break;
  }
}

bool IsDrag(WindowOpCode op) {
  return op == WindowOpCode::Move || op == WindowOpCode::Resize || op == WindowOpCode::DragVThumb ||
         op == WindowOpCode::DragHThumb;
}
bool IsScrollStep(WindowOpCode op) {
  return op == WindowOpCode::ScrollUp || op == WindowOpCode::ScrollDown ||
         op == WindowOpCode::ScrollLeft || op == WindowOpCode::ScrollRight;
}

constexpr uint32_t kRepeatDelayMs = 400;
constexpr uint32_t kRepeatPeriodMs = 50;
constexpr uint32_t kDayMs = 86400000;

// A held scroll button steps again after a delay, then at a steady rate, while the pointer stays
// on it; the step of the press itself has been made already.
void RepeatScrollWhileHeld(WindowOpCode op) {
  const uint32_t start = platform::NowMs();
  platform::RepeatBeat beat(kRepeatDelayMs, kRepeatPeriodMs);
  while (winmgr::LeftButtonDown()) {
    const uint32_t now = platform::NowMs();
    const uint32_t elapsed = now >= start ? now - start : now + kDayMs - start;
    if (!beat.Due(elapsed)) continue;
    WindowOpCode here = WindowOpCode::Nothing;
    winmgr::HitTestWindow(Win.ActiveWindow, static_cast<uint16_t>(winmgr::MouseX()),
                          static_cast<uint16_t>(winmgr::MouseY()), here);
    if (here != op) {  // off the button: no step until the pointer comes back
      beat.Missed();
      continue;
    }
    game::ScrollCommand(op);
    beat.Stepped(elapsed);
  }
}

// A press that has brought a window to the front goes on as a drag or a held scroll button of
// that window when it is still held; a close or zoom box needs a press of its own.
void ContinueHeldPress() {
  if (!winmgr::LeftButtonDown()) return;
  InputModeCode mode = InputModeCode::Nothing;
  winmgr::ClassifyClick(static_cast<uint16_t>(Input.EventX), static_cast<uint16_t>(Input.EventY),
                        mode);
  if (mode != InputModeCode::OperateWindow) return;
  WindowOpCode op = WindowOpCode::Nothing;
  winmgr::HitTestWindow(Win.ActiveWindow, static_cast<uint16_t>(Input.EventX),
                        static_cast<uint16_t>(Input.EventY), op);
  if (IsDrag(op)) {
    Input.WindowOp = op;
    RunWindowOperation();
  } else if (IsScrollStep(op)) {
    Input.WindowOp = op;
    RepeatScrollWhileHeld(op);
  }
}

}  // namespace

void HandleEvent() {
  Input.ClickTime = platform::TimeHundredths();
  const bool mouse_event_possible = winmgr::MousePresent == 1 && !platform::KeyPressed();
  if (mouse_event_possible) {
    Input.EventX = winmgr::MouseX();
    Input.EventY = winmgr::MouseY();
    winmgr::ClassifyClick(static_cast<uint16_t>(Input.EventX), static_cast<uint16_t>(Input.EventY),
                          Input.InputMode);
  }
  winmgr::ReadKeyCode(Input.KeyAvailable, Input.LastKeyCode);
  const bool key_read = Input.KeyAvailable == 1;
  // Each step looks at KeyAvailable afresh: the exit question clears it when it returns.
  if (Input.KeyAvailable == 1 && Input.LastKeyCode == winmgr::kKeyF9) ConfirmExit();
  if (Input.KeyAvailable == 1 && Input.LastKeyCode == winmgr::kKeyCtrlF1) ShowKeyHelp();
  if (Input.KeyAvailable == 1) {
    switch (Win.ActiveWindow) {
      case game::kControlWindow:
        game::ControlWindowKey(Input.LastKeyCode);
        break;
      case game::kBuyWindow:
        game::BuyWindowKey(Input.LastKeyCode);
        break;
      case game::kSellWindow:
        game::SellWindowKey(Input.LastKeyCode);
        break;
      default:
        break;
    }
    game::TextWindowKey(Input.LastKeyCode);  // keys the key table leaves without a meaning
    winmgr::DecodeKey(Input.LastKeyCode, Input.InputMode, Input.WindowOp, Input.ButtonGroup,
                      Input.SelectAction);
  }
  const bool mouse_event = winmgr::MousePresent == 1 && !key_read;
  switch (Input.InputMode) {
    case InputModeCode::OperateWindow:
      if (mouse_event) {
        winmgr::HitTestWindow(Win.ActiveWindow, static_cast<uint16_t>(Input.EventX),
                              static_cast<uint16_t>(Input.EventY), Input.WindowOp);
      }
      RunWindowOperation();
      if (mouse_event && IsScrollStep(Input.WindowOp)) RepeatScrollWhileHeld(Input.WindowOp);
      // The content's own buttons answer a click on the content only, never a drag or a box.
      if (mouse_event && Input.WindowOp == WindowOpCode::Content) {
        bool handled = true;
        switch (Win.ActiveWindow) {
          case game::kControlWindow:
            game::ControlWindowClick(Input.EventX, Input.EventY);
            break;
          case game::kBuyWindow:
            game::BuyWindowClick(Input.EventX, Input.EventY);
            break;
          case game::kSellWindow:
            game::SellWindowClick(Input.EventX, Input.EventY);
            break;
          default:
            handled = false;
            break;
        }
        // A held click acts once: wait for the release before the next event.
        if (handled) winmgr::WaitButtonRelease();
      }
      break;
    case InputModeCode::SwitchWindow:
      game::SwitchActiveWindow();
      if (mouse_event) ContinueHeldPress();
      break;
    case InputModeCode::ScreenButton:
      if (mouse_event) {
        winmgr::FindButtonGroup(static_cast<uint16_t>(Input.EventX),
                                static_cast<uint16_t>(Input.EventY),
                                winmgr::Buttons.ButtonGroupEnds, Input.ButtonGroup);
      }
      if (Input.ButtonGroup == ButtonGroupCode::OpenWindow)
        OpenGameWindow();
      else if (Input.ButtonGroup == ButtonGroupCode::ConfirmExit)
        ConfirmExit();
      break;
    case InputModeCode::NoWindowAction:
    case InputModeCode::Nothing:
      break;
  }
  Input.KeyAvailable = 0;
  Input.InputMode = InputModeCode::Nothing;
}

void MainLoop() {
  for (;;) {
    uint16_t count = 0;
    uint8_t x = 0, y = 0;
    if (game::WheelCommand()) continue;
    if (!winmgr::ButtonPressInfo(1, count, x, y) && !platform::KeyPressed()) continue;
    HandleEvent();
  }
}

}  // namespace shell
