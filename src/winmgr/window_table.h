// The table of numbered windows 1..9 (parallel arrays indexed by the window number) and the
// stacking lists of the window manager.
#pragma once
#include <cstdint>
#include <string>

namespace winmgr {

constexpr int16_t kLastWindow = 9;             // window numbers run from 1 to kLastWindow
constexpr int kWindowSlots = kLastWindow + 1;  // entry 0 unused

struct Rect {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct SavedBlock {
  uint8_t* block = nullptr;
  uint16_t size = 0;
};

struct WindowTableRecord {
  int16_t X1[kWindowSlots] = {};
  int16_t Y1[kWindowSlots] = {};
  int16_t X2[kWindowSlots] = {};
  int16_t Y2[kWindowSlots] = {};
  Rect NormalRect[kWindowSlots] = {};
  Rect IconRect[kWindowSlots] = {};
  Rect CloseBox[kWindowSlots] = {};
  Rect ZoomBox[kWindowSlots] = {};
  Rect TitleBar[kWindowSlots] = {};
  Rect SizeBox[kWindowSlots] = {};
  Rect UpArrow[kWindowSlots] = {};
  Rect DownArrow[kWindowSlots] = {};
  Rect LeftArrow[kWindowSlots] = {};
  Rect RightArrow[kWindowSlots] = {};
  Rect HThumb[kWindowSlots] = {};
  Rect VThumb[kWindowSlots] = {};
  uint8_t IconKind[kWindowSlots] = {};
  uint8_t ContentKind[kWindowSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  uint8_t HasVScroll[kWindowSlots] = {};
  uint8_t ShowVThumb[kWindowSlots] = {};
  uint8_t HasHScroll[kWindowSlots] = {};
  uint8_t ShowHThumb[kWindowSlots] = {};
  uint8_t IsOpen[kWindowSlots] = {};
  uint8_t Zoomed[kWindowSlots] = {};
  std::string Title[kWindowSlots];  // code page 866
  int16_t TitleTextColor[kWindowSlots] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
  int16_t TitleBackColor[kWindowSlots] = {};
  int16_t StripeColor[kWindowSlots] = {};
  SavedBlock Background[kWindowSlots][2] = {};  // second size 0: one part only
  SavedBlock IconBackground[kWindowSlots] = {};
  // Text-window state. Positions are offsets into the block at TextStart.
  uint8_t* TextStart[kWindowSlots] = {};
  int32_t SelPos[kWindowSlots] = {};
  uint16_t TextLength[kWindowSlots] = {};
  uint16_t LineCount[kWindowSlots] = {};
  uint16_t MaxLineLength[kWindowSlots] = {};
  int16_t SelLine[kWindowSlots] = {};
  int16_t TopLine[kWindowSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int16_t PrevVPos[kWindowSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int16_t FirstColumn[kWindowSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int16_t PrevHPos[kWindowSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  uint8_t ContentEnabled[kWindowSlots] = {};

  // Globals of the window manager.
  int16_t ActiveWindow = 0;
  int16_t OpenStack[kWindowSlots] = {};  // entries 1..OpenCount, bottom first
  int16_t OpenCount = 0;
  int16_t CreatedList[kWindowSlots] = {};
  int16_t CreatedCount = 0;
  uint8_t ErrorCode = 0;
};

extern WindowTableRecord Win;

}  // namespace winmgr
