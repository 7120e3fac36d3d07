#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace {

using winmgr::ButtonGroupCode;
using winmgr::InputModeCode;
using winmgr::SelectActionCode;
using winmgr::Win;
using winmgr::WindowOpCode;

int16_t KeyCodeOf(uint8_t ch, uint8_t scan, uint8_t flags) {
  platform::ResetKeyboard();
  platform::PushKey(ch, scan);
  platform::SetKeyboardFlags(flags);
  uint8_t available = 0;
  int16_t code = -1;
  winmgr::ReadKeyCode(available, code);
  EXPECT_EQ(available, 1);
  return code;
}

class InputDecode : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    Win = winmgr::WindowTableRecord{};
    winmgr::ResetScreenButtons();
    const winmgr::Rect icons[9] = {{},
                                   {165, 268, 245, 286}, {165, 295, 245, 315}, {165, 322, 245, 341},
                                   {259, 268, 338, 286}, {259, 295, 338, 315}, {259, 322, 338, 341},
                                   {350, 268, 430, 286}, {350, 295, 430, 315}};
    for (int n = 1; n <= 8; ++n) Win.IconRect[n] = icons[n];
    winmgr::FillScreenButtons();
  }
};

}  // namespace

TEST_F(InputDecode, KeyCodesFollowTheModifierPrecedence) {
  using platform::kFlagAlt;
  using platform::kFlagCtrl;
  using platform::kFlagLeftShift;
  using platform::kFlagRightShift;
  using platform::kFlagScrollLock;
  struct Case {
    uint8_t ch, scan, flags;
    int16_t code;
  } const cases[] = {
      {'A', 0x1E, kFlagLeftShift, 6065},
      {'A', 0x1E, kFlagRightShift, 65},
      {0, 0x48, 0, 5072},
      {0, 0x48, kFlagLeftShift, 1072},
      {0, 0x48, kFlagLeftShift | kFlagCtrl, 2072},
      {0, 0x48, kFlagScrollLock | kFlagAlt | kFlagCtrl | kFlagLeftShift, 4072},
      {0, 0x5E, kFlagCtrl, 2094},
      {'x', 0x2D, kFlagScrollLock, 9120},
      {'x', 0x2D, kFlagAlt | kFlagCtrl, 8120},
      {0, 0x0F, kFlagLeftShift, 1015},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeOf(c.ch, c.scan, c.flags), c.code) << int(c.ch) << " " << int(c.scan);
  }
}

TEST_F(InputDecode, NoKeyGivesZero) {
  uint8_t available = 7;
  int16_t code = -1;
  winmgr::ReadKeyCode(available, code);
  EXPECT_EQ(available, 0);
  EXPECT_EQ(code, 0);
}

TEST_F(InputDecode, UnknownKeyOnlyChangesTheMode) {
  InputModeCode mode = InputModeCode::OperateWindow;
  WindowOpCode op = WindowOpCode::ScrollRight;
  ButtonGroupCode group = ButtonGroupCode::Spare;
  SelectActionCode action = SelectActionCode::MoveSelection;
  winmgr::DecodeKey(1015, mode, op, group, action);  // Shift+Tab
  EXPECT_EQ(mode, InputModeCode::Nothing);
  EXPECT_EQ(op, WindowOpCode::ScrollRight);
  EXPECT_EQ(group, ButtonGroupCode::Spare);
  EXPECT_EQ(action, SelectActionCode::MoveSelection);
  winmgr::DecodeKey(13, mode, op, group, action);
  EXPECT_EQ(mode, InputModeCode::OperateWindow);
  EXPECT_EQ(op, WindowOpCode::Content);
  EXPECT_EQ(action, SelectActionCode::Activate);
  winmgr::DecodeKey(4077, mode, op, group, action);
  EXPECT_EQ(op, WindowOpCode::Move);
}

TEST_F(InputDecode, ClicksAreClassified) {
  Win.ActiveWindow = 4;
  Win.X1[4] = 184, Win.Y1[4] = 40, Win.X2[4] = 466, Win.Y2[4] = 200;
  // No case hits group 1, whose one rectangle is empty: its code stands for "unchanged".
  constexpr ButtonGroupCode kUnchanged = ButtonGroupCode::Spare;
  using Mode = InputModeCode;
  using Group = ButtonGroupCode;
  struct Case {
    uint16_t x, y;
    Mode mode;
    Group group;
  } const cases[] = {
      // the corner does nothing, though the empty entries hold it
      {0, 0, Mode::NoWindowAction, Group::OpenWindow},
      {1, 0, Mode::SwitchWindow, kUnchanged},  // an empty button entry holds only (0, 0)
      {300, 5, Mode::ScreenButton, Group::TopStrip},
      {200, 270, Mode::ScreenButton, Group::OpenWindow},   // window 1's button
      {400, 330, Mode::ScreenButton, Group::ConfirmExit},  // the exit button
      {300, 100, Mode::OperateWindow, kUnchanged},         // inside the active window
      {471, 100, Mode::SwitchWindow, kUnchanged},          // its shadow is not the window
      {600, 250, Mode::SwitchWindow, kUnchanged},          // the empty main screen
  };
  for (const Case& c : cases) {
    Mode mode = Mode::Nothing;
    Group group = kUnchanged;
    winmgr::ClassifyClick(c.x, c.y, mode);
    EXPECT_EQ(mode, c.mode) << c.x << "," << c.y;
    winmgr::FindButtonGroup(c.x, c.y, winmgr::Buttons.ButtonGroupEnds, group);
    EXPECT_EQ(group, c.group) << c.x << "," << c.y;
  }
}

TEST_F(InputDecode, WindowHitTestWorkAreaAndFrameLine) {
  Win.X1[7] = 200, Win.Y1[7] = 50, Win.X2[7] = 602, Win.Y2[7] = 180;
  WindowOpCode op = WindowOpCode::Close;
  winmgr::HitTestWindow(7, 300, 100, op);
  EXPECT_EQ(op, WindowOpCode::Content);
  winmgr::HitTestWindow(7, 300, 180, op);  // the frame line under a window without bars
  EXPECT_EQ(op, WindowOpCode::Nothing);
  winmgr::HitTestWindow(7, 300, 60, op);  // above the work area, no title bar rectangle set
  EXPECT_EQ(op, WindowOpCode::Nothing);
}

TEST_F(InputDecode, WindowsForKeysAndIcons) {
  int16_t w = -1;
  winmgr::WindowForKey(5062, w);
  EXPECT_EQ(w, 4);
  winmgr::WindowForKey(5067, w);
  EXPECT_EQ(w, 9);
  winmgr::WindowForKey(13, w);
  EXPECT_EQ(w, 0);
  winmgr::IconAtPoint(360, 300, w);
  EXPECT_EQ(w, 8);
  winmgr::IconAtPoint(600, 300, w);
  EXPECT_EQ(w, 0);
}

TEST_F(InputDecode, QuickClickAcrossMidnightStillEnds) {
  platform::NullHost host;
  host.now_ms = 100;  // 00:00:00.10
  platform::SetHost(&host);
  uint8_t quick = 9;
  winmgr::IsQuickClick(8639990u, quick);  // pressed at 23:59:59.90
  platform::SetHost(nullptr);
  EXPECT_EQ(quick, 1);  // the wait ended after the usual 30 hundredths, not at the next press
  EXPECT_LT(host.now_ms, 1000u);
}

// The second press of a quick double click ends the wait and is still reported to the main loop
// afterwards, so that two quick clicks on a button act twice.
TEST_F(InputDecode, QuickClickLeavesTheSecondPressToTheMainLoop) {
  struct SecondPress : platform::NullHost {
    void Poll() override {
      NullHost::Poll();
      if (++polls == 50) platform::MouseInput(10, 10, 1);
    }
    int polls = 0;
  } host;
  platform::SetHost(&host);
  platform::ResetMouseDriver(true);
  winmgr::ResetMouse();
  uint16_t count = 0;
  uint8_t x = 0, y = 0;
  platform::MouseInput(10, 10, 1);
  EXPECT_TRUE(winmgr::ButtonPressInfo(1, count, x, y));  // the main loop takes the first press
  platform::MouseInput(10, 10, 0);
  uint8_t quick = 9;
  winmgr::IsQuickClick(platform::TimeHundredths(), quick);
  EXPECT_EQ(quick, 1);
  EXPECT_LT(host.polls, 60);  // ended by the second press, not by the 0.30 s
  EXPECT_TRUE(winmgr::ButtonPressInfo(1, count, x, y));
  platform::SetHost(nullptr);
  winmgr::ResetMouseLayer();
  platform::ResetMouseDriver(false);
}
