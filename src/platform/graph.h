// The subset of the BGI graphics library the game relies on, drawing into display memory.
#pragma once
#include <cstdint>
#include <string_view>

namespace graph {

constexpr int SolidLn = 0;
constexpr int DashedLn = 3;
constexpr int UserBitLn = 4;
constexpr uint16_t kDashedPattern = 0xF8F8;
constexpr int NormWidth = 1;
constexpr int ThickWidth = 3;
constexpr int EmptyFill = 0;
constexpr int SolidFill = 1;
constexpr int UserFill = 12;

// Library state, reset by InitGraph.
struct GraphState {
  int color = 15;
  int line_style = SolidLn;
  uint16_t line_pattern = 0xFFFF;
  int thickness = NormWidth;
  int fill_pattern = SolidFill;
  int fill_color = 15;
  uint8_t user_pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t* high_glyphs = nullptr;  // 8x8 glyphs of codes 128..255 (the vector 1Fh table)
};
extern GraphState Graph;

// The library's own 8x8 glyphs of codes 0..127 (generated from a console font at build time).
extern const uint8_t kLowGlyphs8x8[128 * 8];
// Code page 866 glyphs of codes 128..255 in the same layout, for the game to install.
extern const uint8_t kHighGlyphs8x8[128 * 8];

void InitGraph();       // 640x350x16, two pages, drawing to page 0, default state
void RestoreCrtMode();  // leave graphics for the text mode
void SetVisualPage(int page);
void SetAllPalette(const uint8_t values[16]);
void SetColor(int color);
int GetColor();
void SetLineStyle(int style, uint16_t pattern, int thickness);
// Solid (1) or the user pattern (12); EmptyFill (0) fills with colour 0.
void SetFillStyle(int pattern, int color);
// Also selects the user pattern as the current fill, as the library always did.
void SetFillPattern(const uint8_t pattern[8], int color);
// Installs the table for codes 128..255 (8 bytes per glyph, top row first, bit 7 leftmost).
void SetHighGlyphTable(const uint8_t* table);

void Bar(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
void OutTextXY(int x, int y, std::string_view text);

// 6 + 4 * w * h, w = |x2 - x1| div 8 + 1, h = |y2 - y1| + 1; 0 when that reaches 65536.
uint32_t ImageSize(int x1, int y1, int x2, int y2);
// The block must hold ImageSize(x1, y1, x2, y2) bytes: width-1 and height-1 as 16-bit little
// endian, then per row the bytes of planes 0..3 (bit 7 of the first byte is the left edge), then
// 2 spare bytes. Nothing is stored when ImageSize is 0. Pixels off the screen read as colour 0.
void GetImage(int x1, int y1, int x2, int y2, uint8_t* block);
// Copy mode: replaces the pixels under the block; parts off the screen are dropped.
void PutImage(int x, int y, const uint8_t* block);

int GetPixel(int x, int y);
void PutPixel(int x, int y, int color);

}  // namespace graph
