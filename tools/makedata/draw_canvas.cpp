/*
 * Draws shapes and text into page 0 of the platform's planar display, where bit p of a colour is
 * stored in plane p. Apart from ClearPage, which fills whole planes, every drawing function ends
 * in Plot, directly or through another one, so clipping at the screen edge happens in that one
 * place. Text also needs a BitmapFont filled by LoadCp866Font, and is converted to code page 866
 * before it is drawn or measured.
 */
#include "draw_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/cp866.h"
#include "platform/display.h"
#include "psf.h"

namespace makedata {

const uint8_t kStartupPalette[16] = {63, 62, 4, 2, 61, 59, 56, 57, 1, 7, 3, 5, 58, 60, 14, 0};

// On failure the caller's font is left untouched. A character the PSF font lacks is no error here
// and stays blank; codes below 128 are looked up under their own value.
bool LoadCp866Font(const std::string& psf_path, BitmapFont& font) {
  fontgen::PsfFont psf;
  std::string error;
  if (!fontgen::LoadPsf(psf_path, psf, error) || psf.width != 8) return false;
  font.height = psf.height;
  font.rows.assign(static_cast<size_t>(256 * psf.height), 0);
  for (int c = 0; c < 256; ++c) {
    const char32_t u = c < 128 ? static_cast<char32_t>(c)
                               : platform::UnicodeOfCp866(static_cast<unsigned char>(c));
    const auto it = psf.by_unicode.find(u);
    if (it == psf.by_unicode.end()) continue;
    const std::vector<uint8_t>& glyph = psf.glyphs[static_cast<size_t>(it->second)];
    // The second bound guards against a glyph with fewer rows than the font's height; the rest
    // stay zero.
    for (int r = 0; r < psf.height && static_cast<size_t>(r) < glyph.size(); ++r) {
      font.rows[static_cast<size_t>(c * psf.height + r)] = glyph[static_cast<size_t>(r)];
    }
  }
  return true;
}

void ClearPage(int colour) {
  for (int p = 0; p < platform::kPlanes; ++p) {
    std::fill_n(platform::Display.planes[0][p], platform::kPlaneBytes,
                static_cast<uint8_t>((colour >> p) & 1 ? 0xFF : 0x00));
  }
}

void Plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= platform::kScreenWidth || y >= platform::kScreenHeight) return;
  // Eight pixels share a byte, the leftmost in the top bit: x = 10 gives byte 1 of the row and
  // mask 0x20.
  const int offset = y * platform::kBytesPerRow + (x >> 3);
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  for (int p = 0; p < platform::kPlanes; ++p) {
    uint8_t& b = platform::Display.planes[0][p][offset];
    // The bit is cleared as well as set, so the new colour fully replaces the old one in all
    // planes.
    b = static_cast<uint8_t>((colour >> p) & 1 ? (b | bit) : (b & ~bit));
  }
}

int PixelAt(int x, int y) {
  // Outside the screen the answer is 0, which a caller cannot tell from a pixel of colour 0.
  if (x < 0 || y < 0 || x >= platform::kScreenWidth || y >= platform::kScreenHeight) return 0;
  return platform::PixelColor(0, x, y);
}

// The corners may come in any order, and both are included.
void FillRect(int x1, int y1, int x2, int y2, int colour) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Plot(x, y, colour);
  }
}

void FrameRect(int x1, int y1, int x2, int y2, int colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x1, y2, x2, y2, colour);
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
}

// Bresenham's line with one error term for all directions, which is why dy is kept negative.
// Dashes count steps along the line: with dash 3, steps 0 to 2 are drawn and 3 to 5 left out. A
// thick line is a square stamped right and down from each point, not centred on it.
void DrawLine(int x1, int y1, int x2, int y2, int colour, int dash, int thickness) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int step = 0;
  for (;;) {
    if (dash == 0 || (step / dash) % 2 == 0) {
      for (int t = 0; t < thickness; ++t) {
        for (int u = 0; u < thickness; ++u) Plot(x1 + t, y1 + u, colour);
      }
    }
    ++step;
    // Tested after plotting, so the end point is included and a line of zero length still draws
    // one dot.
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Each segment is a separate DrawLine, so the dash pattern starts afresh at every point.
void DrawPolyline(const std::vector<Point>& points, int colour, int dash, int thickness) {
  for (size_t i = 1; i < points.size(); ++i) {
    DrawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour, dash, thickness);
  }
}

void FillPolygon(const std::vector<Point>& points, int colour) {
  if (points.size() < 3) return;
  int top = points[0].y, bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  std::vector<double> crossings;
  for (int y = top; y <= bottom; ++y) {
    // Sampling at the middle of the row means that no whole-number vertex lies on the scan line.
    // Horizontal edges then drop out, and the crossings come in pairs.
    const double cy = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % points.size()];
      if ((a.y <= cy) == (b.y <= cy)) continue;
      crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // A pixel is filled when its centre lies between the two crossings: 2.0 and 5.0 give pixels
      // 2 to 4. Polygons sharing an edge thus do not overlap by a column.
      const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int to = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
      for (int x = from; x <= to; ++x) Plot(x, y, colour);
    }
  }
}

void FillEllipse(int cx, int cy, int rx, int ry, int colour) {
  for (int y = -ry; y <= ry; ++y) {
    // The added ry keeps the end rows from shrinking to a point: with rx and ry of 4, row 4 has f
    // = 0.2 and half = 2, so it is five pixels wide.
    const double f = 1.0 - (y * y) / static_cast<double>(ry * ry + ry);
    if (f < 0) continue;
    const int half = static_cast<int>(std::floor(rx * std::sqrt(f) + 0.5));
    for (int x = -half; x <= half; ++x) Plot(cx + x, cy + y, colour);
  }
}

void DrawEllipse(int cx, int cy, int rx, int ry, int colour, int dash) {
  // Walk the outline in small angle steps and join the points, so a dash follows the curve.
  const int steps = 4 * (rx + ry);
  int px = cx + rx, py = cy;
  int on = 0;
  for (int i = 1; i <= steps; ++i) {
    const double a = 2 * M_PI * i / steps;
    const int x = cx + static_cast<int>(std::lround(rx * std::cos(a)));
    const int y = cy + static_cast<int>(std::lround(ry * std::sin(a)));
    // Several angle steps can round to the same pixel; skipping repeats makes the dash count
    // pixels and not steps.
    if (x == px && y == py) continue;
    if (dash == 0 || (on / dash) % 2 == 0) Plot(x, y, colour);
    ++on;
    px = x;
    py = y;
  }
}

// Unlike FillRect, this needs ordered corners; with x1 > x2 or y1 > y2 it does nothing.
void Recolour(int x1, int y1, int x2, int y2, int from, int to) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (PixelAt(x, y) == from) Plot(x, y, to);
    }
  }
}

void DrawText(const BitmapFont& font, int x, int y, std::string_view utf8, int colour, int scale) {
  if (font.height == 0) return;
  // Converted first, so that each byte is one character and takes one cell of 8 pixels times
  // scale; TextWidth counts the same way.
  const std::string text = platform::Cp866(utf8);
  for (size_t k = 0; k < text.size(); ++k) {
    const int c = static_cast<unsigned char>(text[k]);
    for (int r = 0; r < font.height; ++r) {
      const uint8_t row = font.rows[static_cast<size_t>(c * font.height + r)];
      for (int b = 0; b < 8; ++b) {
        if ((row & (0x80 >> b)) == 0) continue;
        FillRect(x + (static_cast<int>(k) * 8 + b) * scale, y + r * scale,
                 x + (static_cast<int>(k) * 8 + b) * scale + scale - 1, y + r * scale + scale - 1,
                 colour);
      }
    }
  }
}

int TextWidth(std::string_view utf8, int scale) {
  return static_cast<int>(platform::Cp866(utf8).size()) * 8 * scale;
}

void DrawHaloText(const BitmapFont& font, int x, int y, std::string_view utf8, int colour,
                  int halo, int scale) {
  // The halo is the text drawn at the eight neighbouring offsets, always one pixel away whatever
  // the scale. The text itself must come last, or the halo would cover it.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) DrawText(font, x + dx, y + dy, utf8, halo, scale);
    }
  }
  DrawText(font, x, y, utf8, colour, scale);
}

void DrawCentredText(const BitmapFont& font, int cx, int y, std::string_view utf8, int colour,
                     int scale) {
  DrawText(font, cx - TextWidth(utf8, scale) / 2, y, utf8, colour, scale);
}

}  // namespace makedata
