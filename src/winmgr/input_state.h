// The input state shared by the main loop, the input decoding and the commands, and the four
// dispatch codes that one event is decoded into.
#pragma once
#include <cstdint>
#include <type_traits>

namespace winmgr {

// What the main loop does with the event.
enum class InputModeCode : uint8_t {
  OperateWindow = 0,   // an operation on the active window, chosen by WindowOp
  SwitchWindow = 1,    // bring another window to the front
  NoWindowAction = 2,  // the main loop's own keys (F9, Ctrl+F1), and the corner pixel
  ScreenButton = 3,    // a screen button, chosen by ButtonGroup
  Nothing = 4,         // between events, and keys outside the key table
};

// The operation on the active window.
enum class WindowOpCode : uint8_t {
  Close = 0,        // close it
  Zoom = 1,         // enlarge it or give it back its size; acted on for window 1 only
  Move = 2,         // move it by its title bar or with Scroll Lock and the arrows
  Resize = 3,       // resize it by its size box or with the left Shift and the arrows
  ScrollUp = 4,     // step its text a line up
  ScrollDown = 5,   // step its text a line down
  ScrollLeft = 6,   // step its text a column left
  ScrollRight = 7,  // step its text a column right
  DragVThumb = 8,   // drag the thumb of the vertical scroll bar
  DragHThumb = 9,   // drag the thumb of the horizontal scroll bar
  Content = 10,     // act on the content (Enter, or a click in the work area); not for window 1
  Nothing = 11,     // no operation (the frame line, or a key that is none of these)
};

// The group of the screen button pressed.
enum class ButtonGroupCode : uint8_t {
  OpenWindow = 0,   // a window icon, or F1 to F8
  Spare = 1,        // an empty group: no action
  NoButton = 2,     // an empty group: no action; what every other key carries
  ConfirmExit = 3,  // the exit button, or F9
  TopStrip = 4,     // the strip along the top of the screen: no action
};

// What a content event does with the selected line of a text window.
enum class SelectActionCode : uint8_t {
  MoveSelection = 0,  // to the pointed line
  Activate = 1,       // the selected line (no effect in this game)
  Nothing = 2,
};

// The byte a code is stored as, as the state dump writes it.
template <class Code>
constexpr std::underlying_type_t<Code> CodeValue(Code code) {
  return static_cast<std::underlying_type_t<Code>>(code);
}

struct InputStateRecord {
  uint8_t KeyAvailable = 0;
  int16_t LastKeyCode = 0;
  InputModeCode InputMode = InputModeCode::Nothing;
  WindowOpCode WindowOp = WindowOpCode::Nothing;
  ButtonGroupCode ButtonGroup = ButtonGroupCode::NoButton;
  SelectActionCode SelectAction = SelectActionCode::Nothing;
  uint32_t ClickTime = 0;
  int16_t EventX = 0;  // pointer position at the current mouse event
  int16_t EventY = 0;
};

extern InputStateRecord Input;

}  // namespace winmgr
