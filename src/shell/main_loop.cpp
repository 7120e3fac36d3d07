#include "shell/main_loop.h"

#include "game/control_window.h"
#include "game/trade_windows.h"
#include "game/window_commands.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/exit_confirm.h"
#include "shell/key_help.h"
#include "shell/open_window.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace shell {

using winmgr::Input;
using winmgr::Win;

namespace {

void RunWindowOperation() {
  switch (Input.WindowOp) {
    case 0: game::CloseActiveWindow(); break;
    case 1:
      if (Win.ActiveWindow == 1) game::ZoomActiveWindow();
      break;
    case 2: game::MoveActiveWindow(); break;
    case 3: game::ResizeActiveWindow(); break;
    case 4: case 5: case 6: case 7: game::ScrollCommand(Input.WindowOp); break;
    case 8: case 9: game::ThumbDragCommand(Input.WindowOp); break;
    case 10:
      if (Win.ActiveWindow != 1) game::ContentClickCommand();
      break;
    default: break;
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
      case 4: game::ControlWindowKey(Input.LastKeyCode); break;
      case 5: game::BuyWindowKey(Input.LastKeyCode); break;
      case 6: game::SellWindowKey(Input.LastKeyCode); break;
      default: break;
    }
    winmgr::DecodeKey(Input.LastKeyCode, Input.InputMode, Input.WindowOp, Input.ButtonGroup,
                      Input.SelectAction);
  }
  const bool mouse_event = winmgr::MousePresent == 1 && !key_read;
  switch (Input.InputMode) {
    case 0:
      if (mouse_event) {
        winmgr::HitTestWindow(Win.ActiveWindow, static_cast<uint16_t>(Input.EventX),
                              static_cast<uint16_t>(Input.EventY), Input.WindowOp);
      }
      RunWindowOperation();
      if (mouse_event) {
        bool handled = true;
        switch (Win.ActiveWindow) {
          case 4: game::ControlWindowClick(Input.EventX, Input.EventY); break;
          case 5: game::BuyWindowClick(Input.EventX, Input.EventY); break;
          case 6: game::SellWindowClick(Input.EventX, Input.EventY); break;
          default: handled = false; break;
        }
        // A held click acts once: wait for the release before the next event.
        if (handled) winmgr::WaitButtonRelease();
      }
      break;
    case 1: game::SwitchActiveWindow(); break;
    case 3:
      if (mouse_event) {
        winmgr::FindButtonGroup(static_cast<uint16_t>(Input.EventX),
                                static_cast<uint16_t>(Input.EventY),
                                winmgr::Buttons.ButtonGroupEnds, Input.ButtonGroup);
      }
      if (Input.ButtonGroup == 0) OpenGameWindow();
      else if (Input.ButtonGroup == 3) ConfirmExit();
      break;
    default: break;
  }
  Input.KeyAvailable = 0;
  Input.InputMode = 4;
}

void MainLoop() {
  for (;;) {
    uint16_t count = 0;
    uint8_t x = 0, y = 0;
    if (!winmgr::ButtonPressInfo(1, count, x, y) && !platform::KeyPressed()) continue;
    HandleEvent();
  }
}

}  // namespace shell
