// What makedata draws its pictures with: the game's own graphics library on display page 0, and
// the few shapes the library lacks (filled polygons and ellipses, 8x14 lettering) built from its
// bars and pixels.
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

// Line patterns of the library's user-defined style (bit 15 is the first pixel).
constexpr uint16_t kSolid = 0xFFFF;
constexpr uint16_t kDashes = 0xF0F0;      // four pixels on, four off
constexpr uint16_t kLongDashes = 0xFF00;  // eight on, eight off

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

// Starts the graphics library and fills page 0 with one colour.
void StartPage(int colour);
// The library's solid bar and one-pixel rectangle in a colour.
void FillRect(int x1, int y1, int x2, int y2, int colour);
void FrameRect(int x1, int y1, int x2, int y2, int colour);
// A library line in the pattern; a width of 2 adds the copies one pixel right, down and both.
void DrawLine(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = kSolid, int width = 1);
void DrawPolyline(const std::vector<Point>& points, int colour, uint16_t pattern = kSolid,
                  int width = 1);
// Even-odd fill of pixel centres inside the closed polygon, one bar per run.
void FillPolygon(const std::vector<Point>& points, int colour);
void FillEllipse(int cx, int cy, int rx, int ry, int colour);
void DrawEllipse(int cx, int cy, int rx, int ry, int colour);

// The library's own 8x8 text (UTF-8 here, code page 866 on the screen).
void DrawSmallText(int x, int y, std::string_view utf8, int colour);
void DrawCentredSmallText(int cx, int y, std::string_view utf8, int colour);
// Text in a bitmap font, only the glyphs' set pixels painted; scale enlarges each pixel. A font
// without glyphs (height 0) draws nothing.
void DrawText(const BitmapFont& font, int x, int y, std::string_view utf8, int colour,
              int scale = 1);
int TextWidth(std::string_view utf8, int scale = 1);
// Text centred on cx.
void DrawCentredText(const BitmapFont& font, int cx, int y, std::string_view utf8, int colour,
                     int scale = 1);
// Text with a one-pixel outline in `halo`, so that it reads over any ground.
void DrawHaloText(const BitmapFont& font, int x, int y, std::string_view utf8, int colour, int halo,
                  int scale = 1);

// The two pictures of the game, drawn into display page 0.
void DrawMainScreen(const BitmapFont& font14);
void DrawTitleScreen(const BitmapFont& font14);

}  // namespace makedata
