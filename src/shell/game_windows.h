// The eight game windows as the start-up defines them.
#pragma once
#include <cstdint>

#include "game/window_numbers.h"

namespace shell {

struct GameWindowDefinition {
  const char* title;  // UTF-8
  uint8_t kind;       // icon kind and content kind are equal
  int16_t x1, y1, x2, y2;
  int16_t ix1, iy1, ix2, iy2;
  bool scroll_bars;  // both bars and both thumbs
  int16_t stripe_color;
};

extern const GameWindowDefinition kGameWindows[game::kGameWindowCount + 1];  // entry 0 unused

// CreateWindow, then SetWindowGeometry with the same frame.
void DefineGameWindow(int16_t n);

}  // namespace shell
