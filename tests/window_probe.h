// Helpers for the tests of the game windows' painters and controls: a fresh screen and game,
// the start-up frames of the windows, and pixel probes of text cells and screen areas.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_game.h"
#include "model/game_state.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace probe {

struct Frame {
  int16_t x1, y1, x2, y2;
};

// The frames of windows 2..7 at start-up, after alignment to the window manager's grid.
inline Frame StartFrame(int16_t w) {
  switch (w) {
    case 2:
      return {16, 20, 314, 240};
    case 3:
      return {344, 15, 602, 250};
    case 4:
      return {184, 40, 466, 200};
    case 5:
      return {256, 50, 554, 190};
    case 6:
      return {256, 50, 554, 210};
    case 7:
      return {200, 50, 602, 180};
    default:
      return {0, 0, 0, 0};
  }
}

inline void SetFrame(int16_t w, const Frame& f) {
  winmgr::Win.X1[w] = f.x1;
  winmgr::Win.Y1[w] = f.y1;
  winmgr::Win.X2[w] = f.x2;
  winmgr::Win.Y2[w] = f.y2;
}

// The game as the start-up leaves it: year 1, 15000 in money and price, 3 ships, zone A chosen.
inline void StartOfGame() {
  model::GameState = model::GameStateRecord{};
  auto& g = model::GameState;
  g.Year = 1;
  g.ShipPrice = 15000;
  g.Money = 15000;
  g.Ships = 3;
  g.PopulationA[1] = 3000;
  g.PopulationB[1] = 3500;
  g.FleetByYear[1] = 3;
  g.SelectedZone = 1;
}

// A white screen, the library in its default state with the Cyrillic glyphs installed, the
// windows at their start-up frames, no mouse, and the game at its start.
inline void FreshScreenAndGame() {
  app::ResetAllLayers();
  graph::InitGraph();
  graph::SetHighGlyphTable(graph::kHighGlyphs8x8);
  for (int16_t w = 2; w <= 7; ++w) SetFrame(w, StartFrame(w));
  StartOfGame();
}

inline int Pixel(int x, int y) {
  return platform::PixelColor(0, x, y);
}

inline bool GlyphBit(unsigned char c, int row, int column) {
  const uint8_t* glyph =
      c < 128 ? &graph::kLowGlyphs8x8[c * 8] : &graph::kHighGlyphs8x8[(c - 128) * 8];
  return (glyph[row] >> (7 - column)) & 1;
}

constexpr int kNotInk = -1;    // paper: anything but the ink
constexpr int kAnyPaper = -2;  // paper: not looked at (text drawn over other text)

// The 8x8 cells of text from (x, y): every glyph pixel in ink and every other pixel in paper.
inline testing::AssertionResult TextAt(int x, int y, std::string_view text, int ink,
                                       int paper = kNotInk) {
  for (size_t k = 0; k < text.size(); ++k) {
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const int px = x + 8 * static_cast<int>(k) + column;
        const int got = Pixel(px, y + row);
        const bool set = GlyphBit(static_cast<unsigned char>(text[k]), row, column);
        const bool ok =
            set ? got == ink : paper == kAnyPaper || (paper == kNotInk ? got != ink : got == paper);
        if (!ok) {
          return testing::AssertionFailure()
                 << "text \"" << text << "\" at (" << x << ", " << y << "): pixel (" << px << ", "
                 << y + row << ") of character " << k << " is " << got;
        }
      }
    }
  }
  return testing::AssertionSuccess();
}

// The colours of a screen rectangle, row by row.
inline std::vector<uint8_t> Capture(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(static_cast<uint8_t>(Pixel(x, y)));
  }
  return pixels;
}

inline std::vector<uint8_t> CaptureScreen() {
  return Capture(0, 0, 639, 349);
}

// Whether any pixel of the rectangle has the colour.
inline bool AnyPixel(int x1, int y1, int x2, int y2, int color) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (Pixel(x, y) == color) return true;
    }
  }
  return false;
}

// The first pixel outside the client area of window w that differs from the colour, as text,
// or "" when the painter kept to the client area.
inline std::string StrayPixel(int16_t w, int color) {
  const auto& t = winmgr::Win;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x > t.X1[w] && x < t.X2[w] && y >= t.Y1[w] + 19 && y < t.Y2[w];
      if (!inside && Pixel(x, y) != color) {
        std::string at = "(";  // appended: GCC 12 warns falsely on "literal" + string
        at += std::to_string(x) + ", " + std::to_string(y) + ")";
        return at;
      }
    }
  }
  return "";
}

inline void FillScreen(int color) {
  graph::SetFillStyle(graph::SolidFill, color);
  graph::Bar(0, 0, 639, 349);
}

}  // namespace probe
