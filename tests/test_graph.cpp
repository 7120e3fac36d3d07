/*
 * Checks a planar 16-colour drawing library pixel by pixel against the picture each call should
 * leave. A typical test sets a colour or style, draws, and passes ScreenIs a function that
 * computes the wanted colour of any (x, y), so stray pixels fail as surely as missing ones. The
 * display and the library's settings are global state, which the fixture resets before each test
 * and loops over cases reset or refill themselves. Image tests save the screen first and derive
 * the expectation from that copy, while others read the image block, the map mask or the plane
 * bytes directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"

namespace {

using platform::Display;
using platform::kScreenHeight;
using platform::kScreenWidth;

// SetUp runs before each test, resetting the machine first and then initialising the library on
// top of it, so no colour, style or glyph table is expected to carry over between tests.
class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    graph::InitGraph();
  }
};

using Expected = std::function<int(int x, int y)>;

// Compares every pixel of page 0 with the expectation; reports the count and the first few.
::testing::AssertionResult ScreenIs(const Expected& expected) {
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int got = platform::PixelColor(0, x, y);
      const int want = expected(x, y);
      if (got == want) continue;
      // The scan goes row by row, so the five listed are the topmost differences. The rest are
      // only counted, which keeps a wholly wrong screen from flooding the log.
      if (wrong < 5) first << " (" << x << "," << y << ") got " << got << " want " << want << ";";
      ++wrong;
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ:" << first.str();
}

// Both corners are inclusive and must come in order: with x1 > x2 or y1 > y2 no point is inside.
// Tests that draw with swapped corners therefore pass the sorted ones here.
bool Inside(int x, int y, int x1, int y1, int x2, int y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// A small picture: '#' pixels in the given colour at (x0 + column, y0 + row), the rest 0.
Expected Picture(int x0, int y0, std::vector<std::string> rows, int color) {
  // Capturing by value copies the rows into the returned function, which outlives this call's
  // parameters. Rows may differ in length, as anything past the end of a row counts as 0.
  return [=](int x, int y) {
    const int r = y - y0;
    const int c = x - x0;
    if (r < 0 || r >= static_cast<int>(rows.size())) return 0;
    if (c < 0 || c >= static_cast<int>(rows[r].size())) return 0;
    return rows[r][c] == '#' ? color : 0;
  };
}

// Every pixel a different-looking colour, so that shifted copies cannot pass by chance.
void FillNoise() {
  // The fixed seed gives the same noise on every run. Unsigned arithmetic wraps by definition, and
  // the byte is taken from bits 16 to 23 because the low bits of such a generator repeat after
  // short periods.
  uint32_t s = 12345;
  for (int p = 0; p < platform::kPlanes; ++p) {
    for (int i = 0; i < platform::kPlaneBytes; ++i) {
      s = s * 1103515245u + 12345u;
      Display.planes[0][p][i] = static_cast<uint8_t>(s >> 16);
    }
  }
}

// Copies page 0 as colours indexed y * kScreenWidth + x, so a test can compare with the screen as
// it was before drawing.
std::vector<int> Snapshot() {
  std::vector<int> v(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) v[y * kScreenWidth + x] = platform::PixelColor(0, x, y);
  }
  return v;
}

TEST_F(Graph, BarFillsTheRectangleWhicheverOrderTheCornersCome) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{5, 3, 21, 9}, {21, 9, 5, 3}, {21, 3, 5, 9}, {5, 9, 21, 3}};
  for (const Case& c : cases) {
    platform::ResetDisplay();
    graph::SetFillStyle(graph::SolidFill, 11);
    graph::Bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(ScreenIs([](int x, int y) { return Inside(x, y, 5, 3, 21, 9) ? 11 : 0; }))
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(Graph, BarIsClippedToTheScreen) {
  graph::SetFillStyle(graph::SolidFill, 6);
  graph::Bar(-40, 300, 700, 1000);
  // Only y is tested because the bar spans all columns once clipped. The second bar ends at x =
  // -1, so column 0 must stay untouched as well.
  EXPECT_TRUE(ScreenIs([](int, int y) { return y >= 300 ? 6 : 0; }));
  graph::Bar(-40, -40, -1, 400);  // wholly off the screen
  EXPECT_TRUE(ScreenIs([](int, int y) { return y >= 300 ? 6 : 0; }));
}

TEST_F(Graph, RectangleDrawsOnlyTheOutline) {
  graph::SetColor(9);
  // The corners are given bottom right first, yet the outline must run from (3, 2) to (30, 20).
  graph::Rectangle(30, 20, 3, 2);
  EXPECT_TRUE(ScreenIs([](int x, int y) {
    const bool edge = Inside(x, y, 3, 2, 30, 20) && (x == 3 || x == 30 || y == 2 || y == 20);
    return edge ? 9 : 0;
  }));
}

TEST_F(Graph, LineIncludesBothEndsAndIsTheSameDrawnEitherWay) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::string> rows;  // relative to (100, 50)
  };
  // For the first line dx = 6 and dy = 2, so column i lies in row (4i + 6) / 12 rounded down: 0,
  // 0, 1, 1, 1, 2, 2. The second case swaps the ends and must give the same rows. The last one is
  // a single point.
  const std::vector<Case> cases = {
      {100, 50, 106, 52, {"##.....", "..###..", ".....##"}},
      {106, 52, 100, 50, {"##.....", "..###..", ".....##"}},
      {100, 50, 102, 55, {"#..", "#..", ".#.", ".#.", "..#", "..#"}},
      {102, 50, 100, 52, {"..#", ".#.", "#.."}},
      {103, 50, 103, 50, {"...#"}},
  };
  for (const Case& c : cases) {
    platform::ResetDisplay();
    graph::SetColor(14);
    graph::Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(ScreenIs(Picture(100, 50, c.rows, 14)))
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(Graph, ThickLinesAreThreePixelsWide) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::string> rows;  // relative to (200, 100)
  };
  // The extra pixels go on both sides across the main direction, and the ends are not lengthened.
  // The sloping case has its centre at y = 101, 101, 102, 102, and each column covers one row
  // above to one below, which gives the stepped ends.
  const std::vector<Case> cases = {
      {201, 101, 205, 101, {".#####", ".#####", ".#####"}},
      {201, 101, 201, 103, {"...", "###", "###", "###"}},
      {201, 101, 204, 102, {".##", ".####", ".####", "...##"}},
  };
  for (const Case& c : cases) {
    platform::ResetDisplay();
    graph::SetColor(3);
    graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
    graph::Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(ScreenIs(Picture(200, 100, c.rows, 3)))
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  // Back to thin lines.
  platform::ResetDisplay();
  // The colour is not set again after the display reset, so the expected 3 also shows that the
  // library's drawing colour survives ResetDisplay.
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::Line(201, 101, 203, 101);
  EXPECT_TRUE(ScreenIs(Picture(200, 100, {"...", ".###"}, 3)));
}

TEST_F(Graph, DashedRectangleRepeatsFiveOnThreeOffAlongEachSide) {
  graph::SetColor(2);
  graph::SetLineStyle(graph::DashedLn, 0, graph::NormWidth);
  graph::Rectangle(8, 4, 40, 30);
  EXPECT_TRUE(ScreenIs([](int x, int y) {
    if (!Inside(x, y, 8, 4, 40, 30)) return 0;
    // The dash restarts at the left or top end of each side. On the top side x = 8 to 12 is lit,
    // 13 to 15 is dark and 16 is lit again.
    const bool horizontal = (y == 4 || y == 30) && (x - 8) % 8 < 5;
    const bool vertical = (x == 8 || x == 40) && (y - 4) % 8 < 5;
    return horizontal || vertical ? 2 : 0;
  }));
}

TEST_F(Graph, UserFillPatternIsAlignedToTheScreen) {
  const uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  const uint8_t diagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  const uint8_t corner[8] = {0xF0, 0x80, 0, 0, 0, 0, 0, 0x01};
  // The corner pattern must stay last, because the checks after the loop expect it to be the one
  // UserFill selects.
  for (const uint8_t* pattern : {checker, diagonal, corner}) {
    platform::ResetDisplay();
    graph::SetFillStyle(graph::SolidFill, 5);
    // The background of 5 shows that clear pattern bits are painted as colour 0 and do not leave
    // the old pixel.
    graph::Bar(0, 0, 639, 349);
    graph::SetFillPattern(pattern, 12);
    graph::Bar(3, 5, 37, 21);
    EXPECT_TRUE(ScreenIs([pattern](int x, int y) {
      if (!Inside(x, y, 3, 5, 37, 21)) return 5;
      // Absolute coordinates pick the row and bit, with the top bit leftmost. For the diagonal at
      // (5, 5), row 5 is 0x04 and shifting by 2 gives 1, so 12. Counting from the bar's corner (3,
      // 5) would give 0 there.
      return (pattern[y & 7] >> (7 - (x & 7))) & 1 ? 12 : 0;
    })) << std::hex
        << int(pattern[0]);
  }
  // A solid fill style after the pattern fills solidly again; 12 selects the pattern once more.
  graph::SetFillStyle(graph::SolidFill, 4);
  graph::Bar(0, 0, 7, 0);
  EXPECT_EQ(graph::GetPixel(7, 0), 4);
  graph::SetFillStyle(graph::UserFill, 1);
  graph::Bar(0, 0, 7, 0);
  EXPECT_EQ(graph::GetPixel(0, 0), 1);  // corner pattern row 0 is F0
  EXPECT_EQ(graph::GetPixel(7, 0), 0);
}

TEST_F(Graph, OutTextXYPaintsOnlyTheGlyphsSetPixels) {
  static uint8_t high[128 * 8] = {};
  const uint8_t glyph[8] = {0x81, 0x42, 0x24, 0x18, 0xFF, 0x00, 0x01, 0x80};
  // The table starts at code 128 with 8 bytes per glyph, so code 0x85 begins at byte 40.
  std::memcpy(&high[(0x85 - 128) * 8], glyph, 8);
  graph::SetHighGlyphTable(high);
  graph::SetFillStyle(graph::SolidFill, 7);
  graph::Bar(0, 0, 639, 349);
  graph::SetColor(10);
  // At an x that is not a multiple of 8, twice: the second cell starts 8 pixels further on.
  graph::OutTextXY(13, 40, "\x85\x85");
  EXPECT_TRUE(ScreenIs([&glyph](int x, int y) {
    const int r = y - 40;
    // Masking with 7 makes the column restart at x = 21 for the second character. Values left of
    // 13 are rejected on the next line.
    const int c = (x - 13) & 7;
    if (r < 0 || r >= 8 || x < 13 || x >= 29) return 7;
    return (glyph[r] >> (7 - c)) & 1 ? 10 : 7;
  }));
}

TEST_F(Graph, OutTextXYTakesLowCodesFromTheLibraryAndHighCodesOnlyFromTheTable) {
  graph::SetColor(15);
  // Relies on SetUp leaving no high table installed, even when an earlier test has set one.
  graph::OutTextXY(0, 0, "\x85");  // no table installed: blank
  EXPECT_TRUE(ScreenIs([](int, int) { return 0; }));
  graph::OutTextXY(16, 8, "A");
  const uint8_t* a = &graph::kLowGlyphs8x8['A' * 8];
  EXPECT_TRUE(ScreenIs([a](int x, int y) {
    if (!Inside(x, y, 16, 8, 23, 15)) return 0;
    return (a[y - 8] >> (7 - (x - 16))) & 1 ? 15 : 0;
  }));
}

TEST_F(Graph, DrawingNeverLeavesTheScreen) {
  static uint8_t high[128 * 8];
  // With all bits set, each high character is a solid 8 by 8 block, so its clipped part is a plain
  // rectangle.
  std::memset(high, 0xFF, sizeof high);
  graph::SetHighGlyphTable(high);
  graph::SetColor(1);
  // Text running off the right edge must not wrap into the next rows; off the left edge it
  // keeps the visible columns.
  graph::OutTextXY(636, 0, "\x80\x80");
  graph::OutTextXY(-5, 20, "\x80");
  graph::OutTextXY(0, 346, "\x80");
  graph::Line(-50, -50, 700, 400);
  EXPECT_TRUE(ScreenIs([](int x, int y) {
    if (Inside(x, y, 636, 0, 639, 7) || Inside(x, y, 0, 20, 2, 27) || Inside(x, y, 0, 346, 7, 349))
      return 1;
    // The clipped diagonal: a Bresenham walk from (-50,-50) to (700,400).
    const int dx = 750;
    const int dy = 450;
    const int i = x + 50;
    // Clipping must keep the rounding of the unclipped walk. At x = 33, i is 83 and 75450 / 1500
    // gives 50, so the line enters at y = 0. Restarting the walk at the screen edge could shift
    // later pixels by a row.
    const int on_y = -50 + (2 * dy * i + dx) / (2 * dx);
    return y == on_y ? 1 : 0;
  }));
  graph::PutPixel(640, 0, 3);
  graph::PutPixel(-1, 5, 3);
  graph::PutPixel(0, 350, 3);
  // A write to x = 640 in row 0 that was not rejected would land in the next byte, which holds
  // pixel (0, 1).
  EXPECT_EQ(graph::GetPixel(0, 1), 0);
  EXPECT_EQ(graph::GetPixel(-1, 5), 0);
}

TEST_F(Graph, ImageSizeFollowsTheByteWidthFormula) {
  struct Case {
    int x1, y1, x2, y2;
    uint32_t size;
  };
  // The size is 6 bytes plus, for each row, four planes of the width rounded up to whole bytes.
  // 408 by 231 pixels gives 51 * 4 * 231 + 6 = 47130. With 204 full rows it is 65286, while 205
  // rows would need 65606, beyond 16 bits, and the result is 0.
  const Case cases[] = {
      {0, 0, 7, 0, 10},          {0, 0, 8, 0, 14},        {16, 15, 423, 245, 47130},
      {423, 245, 16, 15, 47130}, {0, 0, 639, 349, 0},     {0, 0, 639, 204, 0},
      {0, 0, 639, 203, 65286},   {0, 0, 639, 100, 32326},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(graph::ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(Graph, ImageBlockHoldsHeaderPlaneRowsAndSpareBytes) {
  // Pixel (13, 7) colour 5 (planes 0 and 2), the rest 0: it is the first pixel of the block.
  graph::PutPixel(13, 7, 5);
  graph::PutPixel(22, 8, 8);  // column 9 of row 1: second byte, bit 6, plane 3
  const uint32_t size = graph::ImageSize(13, 7, 22, 8);
  ASSERT_EQ(size, 22u);
  // The 0xEE filler reveals any byte GetImage fails to write, including the two spare ones at the
  // end, which must become 0.
  std::vector<uint8_t> block(size, 0xEE);
  graph::GetImage(13, 7, 22, 8, block.data());
  // Header words are stored low byte first. Ten pixels take two bytes per plane, so each row is
  // eight bytes: both bytes of plane 0, then those of planes 1, 2 and 3.
  const std::vector<uint8_t> want = {9,    0, 1, 0,                    // width-1, height-1
                                     0x80, 0, 0, 0, 0x80, 0, 0, 0,     // row 0: planes 0..3
                                     0,    0, 0, 0, 0,    0, 0, 0x40,  // row 1
                                     0,    0};
  EXPECT_EQ(block, want);
  // An area too large for one block stores nothing.
  std::vector<uint8_t> untouched(64, 0xEE);
  graph::GetImage(0, 0, 639, 349, untouched.data());
  EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xEE));
}

TEST_F(Graph, GetAndPutImageRoundTripAtAnyX) {
  struct Case {
    int x1, y1, x2, y2, to_x, to_y;
  };
  // Narrow areas, and wide ones whose rows go many words at a time, from or to any shift,
  // clipped at an edge of the screen on either side; pixels off the screen read as colour 0.
  const Case cases[] = {
      {13, 7, 50, 20, 101, 200},  {16, 10, 31, 12, 3, 300},    {5, 5, 5, 9, 639, 0},
      {0, 0, 63, 3, 9, 100},      {27, 40, 19, 30, 64, 64},    {3, 50, 410, 80, 117, 120},
      {13, 15, 420, 245, 21, 17}, {1, 0, 638, 2, 0, 340},      {9, 100, 300, 110, -37, 200},
      {200, 300, 639, 349, 450, 5}, {-30, 0, 200, 3, 100, 100}, {500, 346, 700, 352, 30, 30},
      {-700, 20, 40, 22, 5, 60},  {24, 60, 231, 61, 603, 70},
  };
  for (const Case& c : cases) {
    // Fresh noise is needed for each case, and the snapshot must precede PutImage, which may
    // overwrite its own source area.
    FillNoise();
    const std::vector<int> before = Snapshot();
    std::vector<uint8_t> block(graph::ImageSize(c.x1, c.y1, c.x2, c.y2));
    graph::GetImage(c.x1, c.y1, c.x2, c.y2, block.data());
    graph::PutImage(c.to_x, c.to_y, block.data());
    const int left = std::min(c.x1, c.x2);
    const int top = std::min(c.y1, c.y2);
    const int w = std::abs(c.x2 - c.x1) + 1;
    const int h = std::abs(c.y2 - c.y1) + 1;
    EXPECT_TRUE(ScreenIs([&](int x, int y) {
      if (!Inside(x, y, c.to_x, c.to_y, c.to_x + w - 1, c.to_y + h - 1))
        return before[y * kScreenWidth + x];
      // Maps a target pixel back to its source. With the area starting at x = -30 and put at 100,
      // target columns 100 to 129 map to -30 to -1 and must be 0, and column 130 shows source
      // column 0.
      const int sx = left + x - c.to_x;
      const int sy = top + y - c.to_y;
      return Inside(sx, sy, 0, 0, kScreenWidth - 1, kScreenHeight - 1)
                 ? before[sy * kScreenWidth + sx]
                 : 0;
    })) << c.x1
        << "," << c.y1 << " to " << c.to_x << "," << c.to_y;
  }
}

TEST_F(Graph, PutImageOffTheScreenKeepsTheVisiblePartOnly) {
  graph::SetFillStyle(graph::SolidFill, 9);
  graph::Bar(0, 0, 39, 9);
  std::vector<uint8_t> block(graph::ImageSize(0, 0, 39, 9));
  graph::GetImage(0, 0, 39, 9, block.data());
  // The block lives in ordinary memory, so clearing the display leaves only what the following
  // PutImage calls draw.
  platform::ResetDisplay();
  // Nothing may wrap into the neighbouring rows.
  graph::PutImage(620, 100, block.data());
  graph::PutImage(-13, 200, block.data());
  graph::PutImage(625, 345, block.data());
  EXPECT_TRUE(ScreenIs([](int x, int y) {
    const bool right = Inside(x, y, 620, 100, 639, 109) || Inside(x, y, 625, 345, 639, 349);
    return right || Inside(x, y, 0, 200, 26, 209) ? 9 : 0;
  }));
}

TEST_F(Graph, DirectWritesThroughTheMapMaskMixWithLibraryDrawing) {
  graph::SetFillStyle(graph::SolidFill, 15);
  graph::Bar(0, 0, 15, 0);
  platform::SetMapMask(0x02);
  platform::WriteByte(0, 0, 0x0F);  // right half of byte 0 keeps plane 1, left half loses it
  // Only plane 1 is enabled, so the clear bits of 0x0F remove 2 from the left four pixels: 15
  // becomes 13.
  EXPECT_EQ(graph::GetPixel(0, 0), 13);
  EXPECT_EQ(graph::GetPixel(7, 0), 15);
  // The library draws all planes and leaves all four enabled for the next direct write.
  graph::SetColor(4);
  graph::Line(8, 0, 8, 0);
  EXPECT_EQ(Display.map_mask, 0x0F);
  EXPECT_EQ(graph::GetPixel(8, 0), 4);
  platform::SetMapMask(0x01);
  // Writing back the pixel's own colour leaves the picture unchanged, so the call's one visible
  // effect is the map mask returning to 0x0F.
  graph::PutPixel(1, 0, graph::GetPixel(1, 0));
  EXPECT_EQ(Display.map_mask, 0x0F);
  platform::WriteByte(0, 1, 0xFF);
  // Pixel 8 was 4 and becomes 15 only if the last write reached all four planes. With the mask
  // still at 0x01 it would be 5.
  EXPECT_TRUE(ScreenIs([](int x, int y) {
    if (y != 0 || x > 15) return 0;
    if (x >= 8) return 15;
    return x < 4 ? 13 : 15;
  }));
}

TEST_F(Graph, DrawingGoesToPageZeroWhilePageOneIsShown) {
  graph::SetVisualPage(1);
  const uint64_t version = Display.version;
  graph::SetFillStyle(graph::SolidFill, 15);
  graph::Bar(0, 0, 639, 349);
  EXPECT_GT(Display.version, version);
  // The plane bytes are read directly because ScreenIs sees only page 0. ASSERT stops at the first
  // wrong byte, which avoids thousands of repeated failures.
  for (int p = 0; p < platform::kPlanes; ++p) {
    for (int i = 0; i < platform::kPlaneBytes; ++i) {
      ASSERT_EQ(Display.planes[1][p][i], 0) << p << " " << i;
      ASSERT_EQ(Display.planes[0][p][i], 0xFF) << p << " " << i;
    }
  }
}

}  // namespace
