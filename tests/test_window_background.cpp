// Saving and restoring the screen under windows, outlines, thumbs and icons.
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "test_window_setup.h"
#include "winmgr/background.h"
#include "winmgr/window_lifecycle.h"

using winmgr::Win;

namespace {

class WindowBackground : public testing::Test {
 protected:
  void SetUp() override { wintest::FreshMachine(); }
};

// Colour 9 sets planes 0 and 3 and clears 1 and 2, and the diagonal in colour 4 sets plane 2
// alone, so each plane is overwritten before a restore.
void Scribble() {
  graph::SetFillStyle(graph::SolidFill, 9);
  graph::Bar(0, 0, 639, 349);
  graph::SetColor(4);
  graph::Line(0, 0, 639, 349);
}

// The saved area reaches 5 pixels beyond x2 and y2 and is widened to whole bytes. For x 16 to 418
// that is byte 2 to 423 / 8 = 52, so 51 bytes; rows 15 to 245 are 231, and 51 x 231 x 4 + 6 =
// 47130. When split, the first block gets half + 1 rows: 13 + 124 = 137 is its last row, which
// leaves 125 rows there and 123 in the second.
TEST_F(WindowBackground, LayoutSplitsAtSixtyFiveThousandBytes) {
  struct Case {
    int16_t x1, y1, x2, y2;
    int16_t w;
    int32_t total;
    int16_t first_bottom, second_top, second_bottom;
    uint32_t first_size, second_size;
  } cases[] = {
      // Window 1 as created: one block.
      {16, 15, 418, 240, 51, 47130, 245, 0, 0, 47130, 0},
      // Window 1 zoomed: half = 124.
      {8, 13, 626, 255, 78, 77382, 137, 138, 260, 6 + 4 * 78 * 125, 6 + 4 * 78 * 123},
      // Just above the limit: 50 x 325 rows gives 65006, half = 162. (w x H x 4 + 6 is never
      // exactly 65000.)
      {0, 0, 394, 319, 50, 65006, 162, 163, 324, 6 + 4 * 50 * 163, 6 + 4 * 50 * 162},
      // Just below it: 77 x 211 rows gives 64994.
      {0, 0, 610, 205, 77, 64994, 210, 0, 0, 64994, 0},
  };
  for (const auto& c : cases) {
    const winmgr::BackgroundLayout l = winmgr::LayoutOfBackground(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(l.w, c.w);
    EXPECT_EQ(l.total, c.total);
    EXPECT_EQ(l.column, c.x1 / 8);
    EXPECT_EQ(l.first_top, c.y1);
    EXPECT_EQ(l.first_bottom, c.first_bottom) << c.total;
    EXPECT_EQ(l.second_top, c.second_top) << c.total;
    EXPECT_EQ(l.second_bottom, c.second_bottom) << c.total;
    EXPECT_EQ(l.first_size, c.first_size) << c.total;
    EXPECT_EQ(l.second_size, c.second_size) << c.total;
  }
}

TEST_F(WindowBackground, SaveThenRestoreGivesBackEveryPlaneAndAllMemory) {
  wintest::CreateGameWindow(1);
  struct Case {
    int16_t x1, y1, x2, y2;
    uint32_t taken;
    bool two_blocks;
  } cases[] = {
      {10, 15, 412, 240, 47130, false},
      {8, 13, 625, 255, 6 + 4 * 78 * 125 + 6 + 4 * 78 * 123, true},
  };
  for (const auto& c : cases) {
    // The window is aligned to byte columns here, the first case from x 10 to 16, so the checks
    // below read the edges from Win and not from the case.
    winmgr::SetWindowGeometry(1, c.x1, c.y1, c.x2, c.y2);
    wintest::NoiseScreen(c.taken);
    const auto before = wintest::PlanesOfPage0();
    const uint32_t heap = platform::HeapInUse();
    uint8_t err = 9;
    winmgr::SaveWindowBackground(1, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(platform::HeapInUse() - heap, c.taken);
    EXPECT_EQ(Win.Background[1][1].size != 0, c.two_blocks);
    Scribble();
    winmgr::RestoreWindowBackground(1);
    const auto after = wintest::PlanesOfPage0();
    // Only the area under the window comes back; the scribble stays elsewhere.
    for (int p = 0; p < 4; ++p) {
      for (int y = Win.Y1[1]; y <= Win.Y2[1] + 5; ++y) {
        for (int col = Win.X1[1] / 8; col <= (Win.X2[1] + 5) / 8; ++col) {
          const size_t i = p * platform::kPlaneBytes + y * 80 + col;
          ASSERT_EQ(after[i], before[i]) << "plane " << p << " row " << y << " column " << col;
        }
      }
    }
    EXPECT_EQ(wintest::Pixel(Win.X1[1] - 1, Win.Y1[1]), 9);
    // With X2 = 418 the last saved byte ends at x 423, so 424 is the first pixel that must keep
    // the scribble.
    EXPECT_EQ(wintest::Pixel(Win.X2[1] + 6, Win.Y2[1] + 5), 9);
    EXPECT_EQ(platform::HeapInUse(), heap);
    EXPECT_EQ(Win.Background[1][0].block, nullptr);
    EXPECT_EQ(platform::Display.map_mask, 0x0F);
  }
}

// A width byte comes first, then for each row four planes of 36 bytes, 144 in all. The last byte
// of plane 2 in row 1 is at 1 + 144 + 72 + 35 = 252. Sampling both ends of a plane row in the
// first two rows and the last one shows up a wrong stride.
TEST_F(WindowBackground, BlockHoldsWidthThenEachRowPlaneByPlane) {
  wintest::CreateGameWindow(4);  // (184, 40)-(466, 200): 36 bytes per plane row
  wintest::NoiseScreen();
  uint8_t err = 9;
  winmgr::SaveWindowBackground(4, err);
  const uint8_t* block = Win.Background[4][0].block;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 36);
  for (int row : {0, 1, 165}) {
    for (int p = 0; p < 4; ++p) {
      for (int i : {0, 35}) {
        EXPECT_EQ(block[1 + row * 144 + p * 36 + i],
                  platform::Display.planes[0][p][(40 + row) * 80 + 23 + i])
            << row << " " << p << " " << i;
      }
    }
  }
  winmgr::RestoreWindowBackground(4);
}

// The save wants 5000 bytes free beyond the 47130 it takes, and free memory must exceed that sum:
// 52130 fails with error 7, 52131 passes. After the failed save the restore must find nothing to
// paint.
TEST_F(WindowBackground, ShortMemoryTakesNothingAndTheRestoreThenLeavesTheScreen) {
  wintest::CreateGameWindow(1);
  // 52130 bytes are needed with the reserve; exactly that is not enough.
  platform::HeapSetCapacity(platform::HeapInUse() + 52130);
  const uint32_t heap = platform::HeapInUse();
  wintest::NoiseScreen();
  const auto before = wintest::PlanesOfPage0();
  uint8_t err = 0;
  winmgr::SaveWindowBackground(1, err);
  EXPECT_EQ(err, 7);
  EXPECT_EQ(platform::HeapInUse(), heap);
  winmgr::RestoreWindowBackground(1);
  EXPECT_EQ(wintest::FirstDifference(before, wintest::PlanesOfPage0()), "");
  platform::HeapSetCapacity(platform::HeapInUse() + 52131);
  winmgr::SaveWindowBackground(1, err);
  EXPECT_EQ(err, 0);
  winmgr::RestoreWindowBackground(1);
}

// RunAsProgram hands back the printed text and the exit code instead of ending the test run, so
// the error code left in Win can still be read afterwards.
TEST_F(WindowBackground, BadWindowNumberStopsTheProgram) {
  int code = -1;
  const std::string out = wintest::RunAsProgram(
      [] {
        uint8_t err = 0;
        winmgr::SaveWindowBackground(10, err);
      },
      code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, "Ошибка в задании номера окна\nline 4\n\n");
  EXPECT_EQ(Win.ErrorCode, 4);
}

TEST_F(WindowBackground, OutlineComesBackWithItsCorners) {
  wintest::NoiseScreen();
  const auto before = wintest::PlanesOfPage0();
  const uint32_t heap = platform::HeapInUse();
  // After an ordinary outline come one that touches the top and bottom screen rows, a single
  // point, and a flat one from byte 0 into byte 1. In the last two, sides fall on each other.
  struct Case {
    int16_t x1, y1, x2, y2;
  } cases[] = {{39, 51, 392, 251}, {3, 0, 637, 349}, {100, 100, 100, 100}, {5, 9, 13, 9}};
  for (const auto& c : cases) {
    winmgr::SaveOutline(c.x1, c.y1, c.x2, c.y2);
    graph::SetColor(15);
    graph::SetLineStyle(graph::DashedLn, 0, 0);
    graph::Rectangle(c.x1, c.y1, c.x2, c.y2);
    graph::SetColor(2);
    graph::SetLineStyle(graph::SolidLn, 0, 0);
    graph::Rectangle(c.x1, c.y1, c.x2, c.y2);
    winmgr::RestoreOutline(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(wintest::FirstDifference(before, wintest::PlanesOfPage0()), "") << c.x1;
    EXPECT_EQ(platform::HeapInUse(), heap);
  }
}

// A restore uses up what was saved, so each one needs its own save before it.
TEST_F(WindowBackground, ThumbAreaComesBackAtItsPlace) {
  wintest::NoiseScreen();
  const auto before = wintest::PlanesOfPage0();
  const uint32_t heap = platform::HeapInUse();
  winmgr::SaveThumbArea(402, 49, 416, 59);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(402, 49, 416, 59);
  winmgr::RestoreThumbArea(402, 49, 416, 59);
  EXPECT_EQ(wintest::FirstDifference(before, wintest::PlanesOfPage0()), "");
  EXPECT_EQ(platform::HeapInUse(), heap);
  winmgr::RestoreThumbArea(402, 49, 416, 59);  // nothing saved: nothing happens
  EXPECT_EQ(wintest::FirstDifference(before, wintest::PlanesOfPage0()), "");
}

// The page is copied before the window is created, so the comparison also shows that creation
// changes no pixel outside the icon area. The bar covers the whole saved area, 3 pixels beyond the
// icon on the right and below.
TEST_F(WindowBackground, IconAreaIsTakenAtCreationAndGivenBackOnce) {
  wintest::NoiseScreen();
  const auto before = wintest::PlanesOfPage0();
  const uint32_t heap = platform::HeapInUse();
  wintest::CreateGameWindow(7);  // icon (350, 268)-(430, 286), saved to (433, 289)
  EXPECT_GT(platform::HeapInUse(), heap);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(350, 268, 433, 289);
  winmgr::RestoreIconBackground(7);
  EXPECT_EQ(wintest::FirstDifference(before, wintest::PlanesOfPage0()), "");
  EXPECT_EQ(platform::HeapInUse(), heap);
  graph::Bar(350, 268, 433, 289);
  // The page with the bar on it is the new reference, since a second restore must not bring the
  // old pixels back.
  const auto painted = wintest::PlanesOfPage0();
  winmgr::RestoreIconBackground(7);  // a second opening finds no saved icon
  EXPECT_EQ(wintest::FirstDifference(painted, wintest::PlanesOfPage0()), "");
}

// The area needs byte columns 75 to 655 / 8 = 81, but a row has only 80. Without clipping, column
// 80 of row 330 would land in column 0 of row 331, so the whole page is compared and not just the
// window.
TEST_F(WindowBackground, PartsBeyondTheScreenEdgesDoNotWrapIntoOtherRows) {
  winmgr::SetWindowGeometry(3, 600, 330, 650, 360);  // shadow to x 655 and y 365
  wintest::NoiseScreen();
  const auto before = wintest::PlanesOfPage0();
  const uint32_t heap = platform::HeapInUse();
  uint8_t err = 9;
  winmgr::SaveWindowBackground(3, err);
  ASSERT_EQ(err, 0);
  Scribble();
  const auto scribbled = wintest::PlanesOfPage0();
  winmgr::RestoreWindowBackground(3);
  const auto after = wintest::PlanesOfPage0();
  for (int p = 0; p < 4; ++p) {
    for (int y = 0; y < 350; ++y) {
      for (int col = 0; col < 80; ++col) {
        const size_t i = p * platform::kPlaneBytes + y * 80 + col;
        const bool under = y >= 330 && col >= 75;
        ASSERT_EQ(after[i], under ? before[i] : scribbled[i]) << p << " " << y << " " << col;
      }
    }
  }
  EXPECT_EQ(platform::HeapInUse(), heap);
}

}  // namespace
