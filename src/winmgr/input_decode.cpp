/*
 * Turns key presses and mouse clicks into the mode, operation, button group and action codes that
 * drive the window manager. For keys, ReadKeyCode folds the modifier state into one number, which
 * DecodeKey and WindowForKey look up in tables. For clicks, ClassifyClick picks the broad mode,
 * and FindButtonGroup, HitTestWindow, IconAtPoint and LocateContentClick work out the details. The
 * click functions read the rectangles in Win and Buttons, so these must match what is on the
 * screen.
 */
#include "winmgr/input_decode.h"

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "winmgr/input_state.h"
#include "winmgr/mouse.h"

namespace winmgr {

namespace {
using Mode = InputModeCode;
using Op = WindowOpCode;
using Group = ButtonGroupCode;
using Action = SelectActionCode;
}  // namespace

// Codes are those built by ReadKeyCode: F1 has scan code 59 and arrives as 5059 without a
// modifier, while the up arrow (72) is 5072 plain, 1072 with the left Shift and 4072 with Scroll
// Lock. DecodeKey takes the first matching row, so a code should appear once.
const KeyTableRow KeyTable[26] = {
    {9, Mode::SwitchWindow, Op::Nothing, Group::NoButton, Action::Nothing},          // Tab
    {13, Mode::OperateWindow, Op::Content, Group::NoButton, Action::Activate},       // Enter
    {27, Mode::OperateWindow, Op::Close, Group::NoButton, Action::Nothing},          // Esc
    {5067, Mode::NoWindowAction, Op::Nothing, Group::ConfirmExit, Action::Nothing},  // F9
    {5059, Mode::ScreenButton, Op::Nothing, Group::OpenWindow, Action::Nothing},     // F1
    {5060, Mode::ScreenButton, Op::Nothing, Group::OpenWindow, Action::Nothing},     // F2
    {5061, Mode::ScreenButton, Op::Nothing, Group::OpenWindow, Action::Nothing},     // F3
    {5062, Mode::ScreenButton, Op::Nothing, Group::OpenWindow, Action::Nothing},     // F4
    {5063, Mode::ScreenButton, Op::Nothing, Group::OpenWindow, Action::Nothing},     // F5
    {5064, Mode::ScreenButton, Op::Nothing, Group::OpenWindow, Action::Nothing},     // F6
    {5065, Mode::ScreenButton, Op::Nothing, Group::OpenWindow, Action::Nothing},     // F7
    {5066, Mode::ScreenButton, Op::Nothing, Group::OpenWindow, Action::Nothing},     // F8
    {5068, Mode::OperateWindow, Op::Zoom, Group::NoButton, Action::Nothing},         // F10
    {5072, Mode::OperateWindow, Op::ScrollUp, Group::NoButton, Action::Nothing},     // Up
    {5075, Mode::OperateWindow, Op::ScrollLeft, Group::NoButton, Action::Nothing},   // Left
    {5077, Mode::OperateWindow, Op::ScrollRight, Group::NoButton, Action::Nothing},  // Right
    {5080, Mode::OperateWindow, Op::ScrollDown, Group::NoButton, Action::Nothing},   // Down
    {1072, Mode::OperateWindow, Op::Resize, Group::NoButton, Action::Nothing},       // Shift+Up
    {1075, Mode::OperateWindow, Op::Resize, Group::NoButton, Action::Nothing},       // Shift+Left
    {1077, Mode::OperateWindow, Op::Resize, Group::NoButton, Action::Nothing},       // Shift+Right
    {1080, Mode::OperateWindow, Op::Resize, Group::NoButton, Action::Nothing},       // Shift+Down
    {4072, Mode::OperateWindow, Op::Move, Group::NoButton, Action::Nothing},         // Scroll+Up
    {4075, Mode::OperateWindow, Op::Move, Group::NoButton, Action::Nothing},         // Scroll+Left
    {4077, Mode::OperateWindow, Op::Move, Group::NoButton, Action::Nothing},         // Scroll+Right
    {4080, Mode::OperateWindow, Op::Move, Group::NoButton, Action::Nothing},         // Scroll+Down
    {2094, Mode::NoWindowAction, Op::Nothing, Group::NoButton, Action::Nothing},     // Ctrl+F1
};

// The index is the window number, so entry 1 holds F1 and entry 0 only fills the place before it.
const int16_t FunctionKeyTable[10] = {0, 5059, 5060, 5061, 5062, 5063, 5064, 5065, 5066, 5067};

ScreenButtonTable Buttons;

void ResetScreenButtons() {
  Buttons = ScreenButtonTable{};
}

// Copies the icon rectangles, so it has to run again after Win.IconRect changes. Entries 9 to 11
// are left empty but keep their numbers, because the group limits below count them.
void FillScreenButtons() {
  for (int n = 1; n <= 8; ++n) {
    const Rect& r = Win.IconRect[n];
    Buttons.ScreenButtons[n] = {static_cast<uint16_t>(r.x1), static_cast<uint16_t>(r.y1),
                                static_cast<uint16_t>(r.x2), static_cast<uint16_t>(r.y2)};
  }
  for (int n = 9; n <= 11; ++n) Buttons.ScreenButtons[n] = ButtonRect{};
  Buttons.ScreenButtons[12] = {350, 322, 430, 341};  // exit
  Buttons.ScreenButtons[13] = {0, 2, 639, 11};       // the top strip
  // Each value is the last button of a group, and the next group starts one after it: buttons 1 to
  // 9, then 10, 11, 12 and 13 on their own.
  const uint16_t ends[6] = {0, 9, 10, 11, 12, 13};
  for (int g = 0; g < 6; ++g) Buttons.ButtonGroupEnds[g] = ends[g];
}

// Does not wait for a key: with none pressed, available and code are both 0.
void ReadKeyCode(uint8_t& available, int16_t& code) {
  code = 0;
  if (!platform::KeyPressed()) {
    available = 0;
    return;
  }
  available = 1;
  const uint8_t ch = platform::ReadKey();
  // Only one offset applies; later tests overwrite earlier ones, so Scroll Lock wins, then Alt,
  // then Ctrl, then the left Shift. The right Shift is not looked at.
  if (ch == 0) {
    // A first byte of 0 announces an extended key, whose scan code is the next byte. It must be
    // fetched here, or the next call would take it for an ordinary character.
    const int s = platform::ReadKey();
    const uint8_t flags = platform::KeyboardFlags();
    if (flags & platform::kFlagLeftShift) code = static_cast<int16_t>(1000 + s);
    if (flags & platform::kFlagCtrl) code = static_cast<int16_t>(2000 + s);
    if (flags & platform::kFlagAlt) code = static_cast<int16_t>(3000 + s);
    if (flags & platform::kFlagScrollLock) code = static_cast<int16_t>(4000 + s);
    // Still 0 means that no modifier applied, since each sum above is at least 1000. This relies
    // on code being cleared at the top.
    if (code == 0) code = static_cast<int16_t>(5000 + s);
  } else {
    const uint8_t flags = platform::KeyboardFlags();
    // The offsets from 6000 up keep characters apart from extended keys: an A (65) typed with the
    // left Shift becomes 6065, and with Caps Lock alone it stays 65.
    if (flags & platform::kFlagLeftShift) code = static_cast<int16_t>(6000 + ch);
    if (flags & platform::kFlagCtrl) code = static_cast<int16_t>(7000 + ch);
    if (flags & platform::kFlagAlt) code = static_cast<int16_t>(8000 + ch);
    if (flags & platform::kFlagScrollLock) code = static_cast<int16_t>(9000 + ch);
    if (code == 0) code = ch;
  }
}

void DecodeKey(int16_t code, InputModeCode& mode, WindowOpCode& op, ButtonGroupCode& group,
               SelectActionCode& action) {
  for (const KeyTableRow& row : KeyTable) {
    if (row.code == code) {
      mode = row.mode;
      op = row.op;
      group = row.group;
      action = row.action;
      return;
    }
  }
  // Only mode is set for an unknown key; op, group and action keep the caller's values, so mode
  // has to be looked at first.
  mode = InputModeCode::Nothing;
}

namespace {

// Both edges count as inside, which is why an all-zero entry still contains the point (0, 0).
bool InButton(const ButtonRect& r, uint16_t x, uint16_t y) {
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

bool InRect(const Rect& r, int x, int y) {
  return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

}  // namespace

void ClassifyClick(uint16_t x, uint16_t y, InputModeCode& mode) {
  // The corner pixel would hit the empty button entries, which hold exactly that point.
  if (x == 0 && y == 0) {
    mode = InputModeCode::NoWindowAction;
    return;
  }
  // Buttons are tested before the active window, so they win even where the window covers them.
  for (int i = 1; i <= 13; ++i) {
    if (InButton(Buttons.ScreenButtons[i], x, y)) {
      mode = InputModeCode::ScreenButton;
      return;
    }
  }
  const int16_t a = Win.ActiveWindow;
  if (a >= 1 && a <= kLastWindow) {
    // Window coordinates are signed, so the point is converted before it is compared with them.
    const int sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
    if (Win.X1[a] <= sx && sx <= Win.X2[a] && Win.Y1[a] <= sy && sy <= Win.Y2[a]) {
      mode = InputModeCode::OperateWindow;
      return;
    }
  }
  // Whatever is left counts as a switch request, including a click on empty screen or on the
  // active window's shadow.
  mode = InputModeCode::SwitchWindow;
}

// Leaves group untouched when no button contains the point. With the limits from
// FillScreenButtons, a hit on button 12 is found at g = 4 and gives code 3.
void FindButtonGroup(uint16_t x, uint16_t y, const uint16_t ends[6], ButtonGroupCode& group) {
  int first = 1;
  for (int g = 1; g <= 5; ++g) {
    // Capped at 13 so that a larger limit in ends cannot lead past the last button.
    const int last = ends[g] < 13 ? ends[g] : 13;
    for (int i = first; i <= last; ++i) {
      if (InButton(Buttons.ScreenButtons[i], x, y)) {
        group = static_cast<ButtonGroupCode>(g - 1);
        return;
      }
    }
    first = ends[g] + 1;
  }
}

void HitTestWindow(int16_t window, uint16_t x, uint16_t y, WindowOpCode& op) {
  if (window < 1 || window > kLastWindow) {
    op = WindowOpCode::Nothing;
    return;
  }
  const int sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
  const int n = window;
  // The order matters: the close and zoom boxes are drawn inside the title bar, so testing the bar
  // first would turn clicks on them into a move.
  if (InRect(Win.CloseBox[n], sx, sy))
    op = WindowOpCode::Close;
  else if (InRect(Win.ZoomBox[n], sx, sy))
    op = WindowOpCode::Zoom;
  else if (InRect(Win.TitleBar[n], sx, sy))
    op = WindowOpCode::Move;
  else if (InRect(Win.SizeBox[n], sx, sy))
    op = WindowOpCode::Resize;
  else if (Win.HasVScroll[n] && InRect(Win.UpArrow[n], sx, sy))
    op = WindowOpCode::ScrollUp;
  else if (Win.HasVScroll[n] && InRect(Win.DownArrow[n], sx, sy))
    op = WindowOpCode::ScrollDown;
  else if (Win.HasHScroll[n] && InRect(Win.LeftArrow[n], sx, sy))
    op = WindowOpCode::ScrollLeft;
  else if (Win.HasHScroll[n] && InRect(Win.RightArrow[n], sx, sy))
    op = WindowOpCode::ScrollRight;
  else if (InRect(Win.VThumb[n], sx, sy))
    op = WindowOpCode::DragVThumb;
  else if (InRect(Win.HThumb[n], sx, sy))
    op = WindowOpCode::DragHThumb;
  else {
    // Margins that keep the scroll bars out of the content area. With X2 = 400 and a vertical bar,
    // content ends at x 378, short of the bar's dividing line at 382; a click on the bare track
    // therefore ends up as Nothing.
    const int r = Win.HasVScroll[n] ? 22 : 2;
    const int b = Win.HasHScroll[n] ? 16 : 2;
    if (Win.X1[n] <= sx && sx <= Win.X2[n] - r && Win.Y1[n] + 18 <= sy && sy <= Win.Y2[n] - b) {
      op = WindowOpCode::Content;
    } else {
      op = WindowOpCode::Nothing;
    }
  }
}

// Gives 0 when no icon contains the point; where icons overlap, the lowest window number wins.
void IconAtPoint(uint16_t x, uint16_t y, int16_t& window) {
  window = 0;
  const int sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
  for (int16_t i = 1; i <= kLastWindow; ++i) {
    if (InRect(Win.IconRect[i], sx, sy)) {
      window = i;
      return;
    }
  }
}

void WindowForKey(int16_t code, int16_t& window) {
  window = 0;
  for (int16_t i = 1; i <= kLastWindow; ++i) {
    if (FunctionKeyTable[i] == code) {
      window = i;
      return;
    }
  }
}

// Holds up the caller until more than 30 hundredths have passed since start or a second press is
// pending. That second press is not required: a call made 10 hundredths after start waits to 31
// and still sets quick, while one made at 85 returns at once with 0.
void IsQuickClick(uint32_t start, uint8_t& quick) {
  quick = 0;
  uint16_t count = 0;
  uint8_t px = 0, py = 0;
  if (ButtonReleaseInfo(1, count, px, py)) return;
  // A click across midnight would see a negative difference; count it from midnight instead so
  // that the wait still ends after 30 hundredths.
  auto elapsed = [start]() -> int64_t {
    // If start is 10 hundredths before midnight and now is 5, the result is 5, not the true 15.
    const uint32_t now = platform::TimeHundredths();
    return now >= start ? static_cast<int64_t>(now - start) : static_cast<int64_t>(now);
  };
  while (true) {
    if (elapsed() > 30) break;
    // Only looked at: the second press is a click of its own for the main loop.
    if (LeftPressPending()) break;
  }
  if (elapsed() < 80) quick = 1;
}

// Finds the text row under a click and decides whether it moves the selection or activates the
// line. Rows are counted from 1 at the top of the window, and window indexes Win directly, so it
// must be a valid number.
void LocateContentClick(int16_t window, uint16_t x, uint16_t y, SelectActionCode& action,
                        int16_t& row, uint8_t& activate) {
  (void)x;
  const int n = window;
  // The fallback of 14 keeps the divisions below from dividing by zero when no line height is set.
  const int line_height = resources::LineHeight > 0 ? resources::LineHeight : 14;
  const int b = Win.HasHScroll[n] ? 16 : 2;
  // With Y1 = 100 and a line height of 14, y = 142 gives 28 / 14 = 2, and y = 127 gives 13 / 14,
  // which is cut to 0 and raised to 1 further down.
  row = static_cast<int16_t>(
      static_cast<double>(static_cast<int16_t>(y) - Win.Y1[n] - line_height) / line_height);
  // The number of whole rows that fit: with Y1 = 100, Y2 = 300, no horizontal bar and a line
  // height of 14 it is 176 / 14 = 12.
  const int16_t rows = static_cast<int16_t>((Win.Y2[n] - Win.Y1[n] - 22 - b) / line_height);
  if (row > rows) row = rows;
  uint8_t quick = 0;
  IsQuickClick(Input.ClickTime, quick);
  // Compared before row is corrected below, so a click beneath the last line comes out as
  // MoveSelection and does not activate the selected line.
  if (row != Win.SelLine[n])
    action = SelectActionCode::MoveSelection;
  else if (quick == 1)
    action = SelectActionCode::Activate;
  else
    action = SelectActionCode::Nothing;
  if (row == 0) row = 1;
  if (Win.TopLine[n] - 1 + row > Win.LineCount[n]) row = Win.SelLine[n];
  activate = action == SelectActionCode::Activate ? 1 : 0;
}

}  // namespace winmgr
