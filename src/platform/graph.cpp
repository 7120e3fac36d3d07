// Placeholder: the full library lands separately.
#include "platform/graph.h"

#include <cstring>

#include "platform/display.h"
#include "platform/host.h"

namespace graph {

GraphState Graph;

void InitGraph() {
  Graph = GraphState{};
  platform::Display.graphics_mode = true;
  platform::Display.visual_page = 0;
  platform::SetMapMask(0x0F);
  platform::CurrentHost().GraphicsMode(true);
  platform::MarkDisplayChanged();
}

void RestoreCrtMode() {
  platform::Display.graphics_mode = false;
  platform::CurrentHost().GraphicsMode(false);
}

void SetVisualPage(int page) {
  platform::Display.visual_page = page == 0 ? 0 : 1;
  platform::MarkDisplayChanged();
}

void SetAllPalette(const uint8_t values[16]) {
  for (int i = 0; i < 16; ++i) platform::Display.palette[i] = values[i] & 0x3F;
  platform::MarkDisplayChanged();
}

void SetColor(int color) { Graph.color = color & 15; }
int GetColor() { return Graph.color; }
void SetLineStyle(int style, uint16_t pattern, int thickness) {
  Graph.line_style = style;
  Graph.line_pattern = pattern;
  Graph.thickness = thickness;
}
void SetFillStyle(int pattern, int color) {
  Graph.fill_pattern = pattern;
  Graph.fill_color = color & 15;
}
void SetFillPattern(const uint8_t pattern[8], int color) {
  std::memcpy(Graph.user_pattern, pattern, 8);
  Graph.fill_color = color & 15;
}
void SetHighGlyphTable(const uint8_t* table) { Graph.high_glyphs = table; }

int GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= platform::kScreenWidth || y >= platform::kScreenHeight) return 0;
  return platform::PixelColor(0, x, y);
}

void PutPixel(int x, int y, int color) {
  if (x < 0 || y < 0 || x >= platform::kScreenWidth || y >= platform::kScreenHeight) return;
  const int offset = y * platform::kBytesPerRow + (x >> 3);
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  for (int p = 0; p < platform::kPlanes; ++p) {
    uint8_t& b = platform::Display.planes[0][p][offset];
    b = (color >> p) & 1 ? (b | bit) : (b & ~bit);
  }
  platform::SetMapMask(0x0F);
  platform::MarkDisplayChanged();
}

void Bar(int, int, int, int) {}
void Rectangle(int, int, int, int) {}
void Line(int, int, int, int) {}
void OutTextXY(int, int, std::string_view) {}
uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  const uint32_t w = static_cast<uint32_t>(x2 > x1 ? x2 - x1 : x1 - x2) / 8 + 1;
  const uint32_t h = static_cast<uint32_t>(y2 > y1 ? y2 - y1 : y1 - y2) + 1;
  const uint32_t size = 6 + 4 * w * h;
  return size >= 65536 ? 0 : size;
}
void GetImage(int, int, int, int, uint8_t*) {}
void PutImage(int, int, const uint8_t*) {}

}  // namespace graph
