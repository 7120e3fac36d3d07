// The input state shared by the main loop, the input decoding and the commands.
#pragma once
#include <cstdint>

namespace winmgr {

struct InputStateRecord {
  uint8_t KeyAvailable = 0;
  int16_t LastKeyCode = 0;
  uint8_t InputMode = 4;
  uint8_t WindowOp = 11;
  uint8_t ButtonGroup = 2;
  uint8_t SelectAction = 2;
  uint32_t ClickTime = 0;
  int16_t EventX = 0;  // pointer position at the current mouse event
  int16_t EventY = 0;
};

extern InputStateRecord Input;

}  // namespace winmgr
