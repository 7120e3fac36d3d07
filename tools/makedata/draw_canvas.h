// Drawing of the game's pictures into display page 0, pixel by pixel, for makedata.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace makedata {

// The start-up palette's colour numbers, by the colour they show.
namespace ink {
constexpr int kWhite = 0;
constexpr int kYellow = 1;
constexpr int kRed = 2;
constexpr int kGreen = 3;
constexpr int kPink = 4;
constexpr int kLightCyan = 5;
constexpr int kDarkGrey = 6;
constexpr int kLightBlue = 7;
constexpr int kBlue = 8;
constexpr int kLightGrey = 9;
constexpr int kCyan = 10;
constexpr int kMagenta = 11;
constexpr int kLightGreen = 12;
constexpr int kLightRed = 13;
constexpr int kOlive = 14;
constexpr int kBlack = 15;
}  // namespace ink

// The start-up palette (EGA register values), so that shots of a drawn page look like the game.
extern const uint8_t kStartupPalette[16];

// A bitmap font of 256 glyphs 8 pixels wide in code page 866 order, one byte per row.
struct BitmapFont {
  int height = 0;
  std::vector<uint8_t> rows;  // 256 * height
};
// Reads a console font (PSF) and orders its glyphs by code page 866. False when unreadable.
bool LoadCp866Font(const std::string& psf_path, BitmapFont& font);

struct Point {
  int x = 0;
  int y = 0;
};

void ClearPage(int colour);
void Plot(int x, int y, int colour);
int PixelAt(int x, int y);
void FillRect(int x1, int y1, int x2, int y2, int colour);
void FrameRect(int x1, int y1, int x2, int y2, int colour);
// dash: pixels on, then pixels off (0 for a solid line); thickness grows to the right and down.
void DrawLine(int x1, int y1, int x2, int y2, int colour, int dash = 0, int thickness = 1);
void DrawPolyline(const std::vector<Point>& points, int colour, int dash = 0, int thickness = 1);
// Even-odd fill of pixel centres inside the closed polygon.
void FillPolygon(const std::vector<Point>& points, int colour);
void FillEllipse(int cx, int cy, int rx, int ry, int colour);
void DrawEllipse(int cx, int cy, int rx, int ry, int colour, int dash = 0);
// Changes every pixel of colour `from` to `to` inside the rectangle.
void Recolour(int x1, int y1, int x2, int y2, int from, int to);

// Text in UTF-8, only the glyphs' set pixels painted; scale enlarges each pixel. A font without
// glyphs (height 0) draws nothing.
void DrawText(const BitmapFont& font, int x, int y, std::string_view utf8, int colour,
              int scale = 1);
int TextWidth(std::string_view utf8, int scale = 1);
// Text centred on cx.
void DrawCentredText(const BitmapFont& font, int cx, int y, std::string_view utf8, int colour,
                     int scale = 1);
// Text with a one-pixel outline in `halo`, so that it reads over any ground.
void DrawHaloText(const BitmapFont& font, int x, int y, std::string_view utf8, int colour,
                  int halo, int scale = 1);

// The two pictures of the game, drawn into display page 0.
void DrawMainScreen(const BitmapFont& font8, const BitmapFont& font14);
void DrawTitleScreen(const BitmapFont& font8, const BitmapFont& font14);

}  // namespace makedata
