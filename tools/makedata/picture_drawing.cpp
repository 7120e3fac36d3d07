/*
 * Turns rectangles, lines, polygons, ellipses and text into calls of the graphics library, which
 * draws them on its page. The library keeps its current colour, fill and line style between calls,
 * so each shape sets what it needs first. Large text goes through FillRect pixel by pixel from a
 * loaded font, while small text uses the library's own lettering. StartPage comes before the
 * drawing, as it initialises the library and clears the page.
 */
#include "picture_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "psf.h"

namespace makedata {

// Indexed by the ink constants: ink::kWhite is 0 and entry 0 is 63, ink::kBlack is 15 and entry 15
// is 0.
const uint8_t kStartupPalette[16] = {63, 62, 4, 2, 61, 59, 56, 57, 1, 7, 3, 5, 58, 60, 14, 0};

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
    // A character the font lacks keeps the zero rows assigned above, so it shows as a blank of
    // normal width.
    if (it == psf.by_unicode.end()) continue;
    const std::vector<uint8_t>& glyph = psf.glyphs[static_cast<size_t>(it->second)];
    for (int r = 0; r < psf.height && static_cast<size_t>(r) < glyph.size(); ++r) {
      font.rows[static_cast<size_t>(c * psf.height + r)] = glyph[static_cast<size_t>(r)];
    }
  }
  return true;
}

void StartPage(int colour) {
  graph::InitGraph();
  graph::SetHighGlyphTable(graph::kHighGlyphs8x8);
  FillRect(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1, colour);
}

void FillRect(int x1, int y1, int x2, int y2, int colour) {
  graph::SetFillStyle(graph::SolidFill, colour);
  graph::Bar(x1, y1, x2, y2);
}

void FrameRect(int x1, int y1, int x2, int y2, int colour) {
  graph::SetColor(colour);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::Rectangle(x1, y1, x2, y2);
}

void DrawLine(int x1, int y1, int x2, int y2, int colour, uint16_t pattern, int width) {
  graph::SetColor(colour);
  graph::SetLineStyle(graph::UserBitLn, pattern, graph::NormWidth);
  for (int dx = 0; dx < width; ++dx) {
    for (int dy = 0; dy < width; ++dy) graph::Line(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
  }
  // The pattern would otherwise stay set in the library and reach later lines that set no style.
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
}

void DrawPolyline(const std::vector<Point>& points, int colour, uint16_t pattern, int width) {
  for (size_t i = 1; i < points.size(); ++i) {
    DrawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour, pattern, width);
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
  graph::SetFillStyle(graph::SolidFill, colour);
  for (int y = top; y <= bottom; ++y) {
    // Rows are sampled at their centres. Vertices have whole coordinates, so a scan line never
    // passes exactly through one.
    const double cy = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % points.size()];
      // Keeps only edges with their ends on opposite sides of the scan line: one from y 2 to y 5
      // counts for rows 2, 3 and 4. Horizontal edges drop out here, so the division below never
      // has a zero divisor.
      if ((a.y <= cy) == (b.y <= cy)) continue;
      crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Takes the pixels whose centres lie between the two crossings: 2.0 and 5.0 give ceil(1.5) =
      // 2 to floor(4.5) = 4.
      const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int to = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
      if (from <= to) graph::Bar(from, y, to, y);
    }
  }
}

void FillEllipse(int cx, int cy, int rx, int ry, int colour) {
  graph::SetFillStyle(graph::SolidFill, colour);
  for (int y = -ry; y <= ry; ++y) {
    // The extra ry in the divisor widens the end rows: with both radii 10, row 10 gets f = 0.09
    // and half = 3, a bar of 7 pixels, where ry * ry alone would leave a single pixel.
    const double f = 1.0 - (y * y) / static_cast<double>(ry * ry + ry);
    if (f < 0) continue;
    const int half = static_cast<int>(std::floor(rx * std::sqrt(f) + 0.5));
    graph::Bar(cx - half, cy + y, cx + half, cy + y);
  }
}

void DrawEllipse(int cx, int cy, int rx, int ry, int colour) {
  // Walk the outline in small angle steps, one pixel for each new point.
  const int steps = 4 * (rx + ry);
  // The start point is not painted yet; the last step returns to it at the full angle.
  int px = cx + rx, py = cy;
  for (int i = 1; i <= steps; ++i) {
    const double a = 2 * M_PI * i / steps;
    const int x = cx + static_cast<int>(std::lround(rx * std::cos(a)));
    const int y = cy + static_cast<int>(std::lround(ry * std::sin(a)));
    if (x == px && y == py) continue;
    graph::PutPixel(x, y, colour);
    px = x;
    py = y;
  }
}

void DrawSmallText(int x, int y, std::string_view utf8, int colour) {
  graph::SetColor(colour);
  graph::OutTextXY(x, y, platform::Cp866(utf8));
}

void DrawCentredSmallText(int cx, int y, std::string_view utf8, int colour) {
  DrawSmallText(cx - TextWidth(utf8) / 2, y, utf8, colour);
}

void DrawText(const BitmapFont& font, int x, int y, std::string_view utf8, int colour, int scale) {
  if (font.height == 0) return;
  const std::string text = platform::Cp866(utf8);
  for (size_t k = 0; k < text.size(); ++k) {
    // Through unsigned char, since codes from 128 up could be negative as plain char and index
    // before the rows.
    const int c = static_cast<unsigned char>(text[k]);
    for (int r = 0; r < font.height; ++r) {
      const uint8_t row = font.rows[static_cast<size_t>(c * font.height + r)];
      for (int b = 0; b < 8; ++b) {
        if ((row & (0x80 >> b)) == 0) continue;
        // Bar corners are inclusive, hence the - 1: at scale 2, bit 3 of the second character
        // covers x + 22 to x + 23.
        FillRect(x + (static_cast<int>(k) * 8 + b) * scale, y + r * scale,
                 x + (static_cast<int>(k) * 8 + b) * scale + scale - 1, y + r * scale + scale - 1,
                 colour);
      }
    }
  }
}

int TextWidth(std::string_view utf8, int scale) {
  // Counts converted bytes, one per character, because the UTF-8 length would be too large for
  // Cyrillic text.
  return static_cast<int>(platform::Cp866(utf8).size()) * 8 * scale;
}

void DrawHaloText(const BitmapFont& font, int x, int y, std::string_view utf8, int colour, int halo,
                  int scale) {
  // Eight copies shifted by one screen pixel, whatever the scale; the text itself must come last
  // to cover their overlap.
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
