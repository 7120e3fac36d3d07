// Keyboard and mouse input decoding: key codes, the key table and the click classifiers.
#pragma once
#include <cstdint>

#include "winmgr/input_state.h"
#include "winmgr/window_table.h"

namespace winmgr {

// Named key codes.
constexpr int16_t kKeyTab = 9, kKeyEnter = 13, kKeyEsc = 27;
constexpr int16_t kKeyF1 = 5059, kKeyF8 = 5066, kKeyF9 = 5067, kKeyF10 = 5068;
constexpr int16_t kKeyUp = 5072, kKeyLeft = 5075, kKeyRight = 5077, kKeyDown = 5080;
constexpr int16_t kKeyShiftUp = 1072, kKeyShiftLeft = 1075, kKeyShiftRight = 1077,
                  kKeyShiftDown = 1080;
constexpr int16_t kKeyScrollUp = 4072, kKeyScrollLeft = 4075, kKeyScrollRight = 4077,
                  kKeyScrollDown = 4080;
constexpr int16_t kKeyCtrlF1 = 2094;

struct KeyTableRow {
  int16_t code;
  InputModeCode mode;
  WindowOpCode op;
  ButtonGroupCode group;
  SelectActionCode action;
};
extern const KeyTableRow KeyTable[26];
extern const int16_t FunctionKeyTable[10];  // entries 1..9: F1..F9

// 13 rectangles (entries 1..13) in five groups ending at ButtonGroupEnds[1..5].
struct ButtonRect {
  uint16_t left = 0, top = 0, right = 0, bottom = 0;
};
struct ScreenButtonTable {
  ButtonRect ScreenButtons[14] = {};
  uint16_t ButtonGroupEnds[6] = {};
};
extern ScreenButtonTable Buttons;

void ResetScreenButtons();
// Fills the table from the icon rectangles of windows 1..8, the exit button and the top strip.
void FillScreenButtons();

void ReadKeyCode(uint8_t& available, int16_t& code);
void DecodeKey(int16_t code, InputModeCode& mode, WindowOpCode& op, ButtonGroupCode& group,
               SelectActionCode& action);
void ClassifyClick(uint16_t x, uint16_t y, InputModeCode& mode);
void FindButtonGroup(uint16_t x, uint16_t y, const uint16_t ends[6], ButtonGroupCode& group);
void HitTestWindow(int16_t window, uint16_t x, uint16_t y, WindowOpCode& op);
void IconAtPoint(uint16_t x, uint16_t y, int16_t& window);
void WindowForKey(int16_t code, int16_t& window);
void LocateContentClick(int16_t window, uint16_t x, uint16_t y, SelectActionCode& action,
                        int16_t& row, uint8_t& activate);
void IsQuickClick(uint32_t start, uint8_t& quick);

}  // namespace winmgr
