// The window table: alignment, hot rectangles, registration errors, opening and closing with the
// animation between icon and frame.
#include <gtest/gtest.h>

#include "platform/graph.h"
#include "platform/machine.h"
#include "test_window_setup.h"
#include "winmgr/background.h"
#include "winmgr/window_lifecycle.h"

using winmgr::Rect;
using winmgr::Win;
using winmgr::ZoomDirection;

namespace {

// Compares the window table with fixed rectangles, and the screen and heap with readings taken
// beforehand. CreateGameWindow registers a window with its icon and frame, SetWindowGeometry
// aligns the frame and derives the hot rectangles, and ZoomAnimation runs outlines between icon
// and frame. All of them work on the global table Win, which FreshMachine resets before each test.
// Window numbers, the open stack and the created list count from 1.
bool SameRect(const Rect& a, const Rect& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

std::string Show(const Rect& r) {
  std::string s = "(";  // appended: GCC 12 warns falsely on "literal" + string
  s += std::to_string(r.x1) + ", " + std::to_string(r.y1) + ")-(" + std::to_string(r.x2) + ", " +
       std::to_string(r.y2) + ")";
  return s;
}

class WindowLifecycle : public testing::Test {
 protected:
  void SetUp() override { wintest::FreshMachine(); }
  void TearDown() override { platform::SetHost(nullptr); }
};

// The left edge goes up to a multiple of 8 and the right edge up to the next value that leaves 2
// modulo 8, because the shadow adds 5 pixels. So 10 becomes 16 and 412 becomes 418, and 16 to 423
// is 408 pixels, or 51 whole bytes. Values already in place, such as 344 and 602, stay.
TEST_F(WindowLifecycle, AlignsSoThatFrameAndShadowCoverWholeBytes) {
  struct Case {
    int16_t x1, x2, X1, X2;
  } cases[] = {
      {10, 412, 16, 418}, {344, 602, 344, 602}, {200, 603, 200, 610},
      {0, 0, 0, 2},       {7, 3, 8, 10},        {8, 2, 8, 2},
  };
  for (const Case& c : cases) {
    winmgr::SetWindowGeometry(3, c.x1, 40, c.x2, 90);
    EXPECT_EQ(Win.X1[3], c.X1) << c.x1;
    EXPECT_EQ(Win.X2[3], c.X2) << c.x2;
    EXPECT_EQ((Win.X2[3] + 5 - Win.X1[3] + 1) % 8, 0);
  }
}

// The rectangles hang on the aligned frame, not on the coordinates asked for. With the right edge
// at 418 the zoom box starts at 418 - 18 = 400, and the title bar fills the gap between close box
// and zoom box, 35 to 399. Each thumb starts 2 pixels past its first arrow: 47 + 2 = 49 and 34 + 2
// = 36.
TEST_F(WindowLifecycle, HelpWindowGetsAllHotRectanglesOfItsFrame) {
  wintest::CreateGameWindow(1);
  EXPECT_EQ(Win.X1[1], 16);
  EXPECT_EQ(Win.X2[1], 418);
  EXPECT_TRUE(SameRect(Win.NormalRect[1], Rect{16, 15, 418, 240}));
  struct Case {
    const char* name;
    const Rect& got;
    Rect want;
  } cases[] = {
      {"CloseBox", Win.CloseBox[1], {24, 20, 34, 28}},
      {"TitleBar", Win.TitleBar[1], {35, 15, 399, 33}},
      {"ZoomBox", Win.ZoomBox[1], {400, 20, 410, 28}},
      {"SizeBox", Win.SizeBox[1], {400, 226, 418, 240}},
      {"LeftArrow", Win.LeftArrow[1], {16, 226, 34, 240}},
      {"RightArrow", Win.RightArrow[1], {382, 226, 400, 240}},
      {"HThumb", Win.HThumb[1], {36, 228, 50, 238}},
      {"UpArrow", Win.UpArrow[1], {400, 33, 418, 47}},
      {"DownArrow", Win.DownArrow[1], {400, 212, 418, 226}},
      {"VThumb", Win.VThumb[1], {402, 49, 416, 59}},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameRect(c.got, c.want)) << c.name << " " << Show(c.got);
}

TEST_F(WindowLifecycle, WindowWithoutScrollBarsKeepsZeroScrollRectangles) {
  wintest::CreateGameWindow(2);
  const Rect zero{};
  for (const Rect* r : {&Win.SizeBox[2], &Win.UpArrow[2], &Win.DownArrow[2], &Win.LeftArrow[2],
                        &Win.RightArrow[2], &Win.HThumb[2], &Win.VThumb[2]}) {
    EXPECT_TRUE(SameRect(*r, zero)) << Show(*r);
  }
  // Every window has close box, title bar and zoom box, drawn or not.
  EXPECT_TRUE(SameRect(Win.ZoomBox[2], Rect{296, 25, 306, 33}));
}

// The call repeats the frame the window already has, and 16 and 418 are aligned, so the thumbs are
// all that can move.
TEST_F(WindowLifecycle, SetWindowGeometryPutsTheThumbsBackAtTheStartOfTheirBars) {
  wintest::CreateGameWindow(1);
  Win.VThumb[1] = Rect{402, 150, 416, 160};
  Win.HThumb[1] = Rect{200, 228, 214, 238};
  winmgr::SetWindowGeometry(1, 16, 15, 418, 240);
  EXPECT_TRUE(SameRect(Win.VThumb[1], Rect{402, 49, 416, 59}));
  EXPECT_TRUE(SameRect(Win.HThumb[1], Rect{36, 228, 50, 238}));
}

TEST_F(WindowLifecycle, ClearWindowTableResetsEntriesButKeepsIconRectangles) {
  wintest::CreateGameWindows();
  // These entries are made to differ from their cleared values first, so the checks below show a
  // real reset. Cleared does not mean zero everywhere: TopLine and ContentKind go to 1 and
  // TitleTextColor to 15.
  Win.IsOpen[4] = 1;
  Win.TopLine[1] = 7;
  Win.ContentEnabled[5] = 1;
  winmgr::ClearWindowTable(1, 9);
  for (int16_t n = 1; n <= 8; ++n) {
    EXPECT_TRUE(
        SameRect(Win.IconRect[n], Rect{shell::kGameWindows[n].ix1, shell::kGameWindows[n].iy1,
                                       shell::kGameWindows[n].ix2, shell::kGameWindows[n].iy2}))
        << n;
    EXPECT_EQ(Win.X2[n], 0);
    EXPECT_TRUE(Win.Title[n].empty());
    EXPECT_EQ(Win.ContentKind[n], 1);
    EXPECT_EQ(Win.TitleTextColor[n], 15);
    EXPECT_EQ(Win.TopLine[n], 1);
  }
  EXPECT_EQ(Win.IsOpen[4], 0);
  EXPECT_EQ(Win.ContentEnabled[5], 0);
  winmgr::ClearWindowTable(5, 4);  // an empty range changes nothing
}

TEST_F(WindowLifecycle, CreateWindowSavesTheIconAreaForIconKindsOneToThree) {
  // Heap use is read before the window exists, so the difference is the saved icon area alone: 84
  // pixels round up to 11 bytes a row, and 6 + 4 * 11 * 22 = 974 bytes.
  const uint32_t before = platform::HeapInUse();
  wintest::CreateGameWindow(1);
  // (165, 268)-(248, 289): 11 bytes by 22 rows in four planes.
  EXPECT_EQ(platform::HeapInUse() - before, 6u + 4u * 11u * 22u);
  EXPECT_EQ(Win.IconBackground[1].size, 6 + 4 * 11 * 22);
  winmgr::CreateWindow(9, 0, 2, 0, 0, 100, 100, 300, 300, 350, 320, "", 1, 8, 0, 0, 0, 0, 2);
  EXPECT_EQ(Win.IconBackground[9].block, nullptr);
  // Both windows are listed in order of creation, whether or not an icon area was saved.
  EXPECT_EQ(Win.CreatedCount, 2);
  EXPECT_EQ(Win.CreatedList[2], 9);
}

TEST_F(WindowLifecycle, BrokenWindowNumbersStopTheProgramWithTheirMessage) {
  struct Case {
    void (*fn)();
    uint8_t code;
    const char* message;
  } cases[] = {
      {[] { winmgr::CreateWindow(10, 0, 1, 0, 0, 9, 9, 0, 0, 0, 0, "", 1, 8, 0, 0, 0, 0, 2); }, 4,
       "Ошибка в задании номера окна\nline 4\n\n"},
      {[] { winmgr::SetWindowGeometry(0, 0, 0, 9, 9); }, 4,
       "Ошибка в задании номера окна\nline 4\n\n"},
      {[] {
         wintest::CreateGameWindow(2);
         wintest::CreateGameWindow(2);
       },
       5, "Окно с данным номером уже существует\nline 5\n\n"},
      {[] {
         wintest::CreateGameWindow(2);
         winmgr::OpenWindow(2);
         winmgr::OpenWindow(3);
       },
       6, "Окна с данным номером не существует\nline 6\n\n"},
  };
  for (const Case& c : cases) {
    // Each case needs empty tables: window 2 left over from the duplicate case would stop the last
    // one with code 5 before it reached OpenWindow(3).
    wintest::FreshMachine();
    int exit_code = -1;
    const std::string out = wintest::RunAsProgram(c.fn, exit_code);
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(out, c.message);
    EXPECT_EQ(Win.ErrorCode, c.code);
  }
}

// The counterpart of the code 6 case above: the same call for window 3 goes through here because
// window 2 was created but not opened.
TEST_F(WindowLifecycle, OpeningAWindowNeverCreatedIsNotCheckedWhileNoneIsOpen) {
  wintest::CreateGameWindow(2);
  winmgr::OpenWindow(3);
  EXPECT_EQ(Win.ActiveWindow, 3);
  EXPECT_EQ(Win.OpenCount, 1);
}

// The distance is divided by 8 and cut before it is multiplied by the step. The left edge runs
// between 165 and 16: 149 / 8 gives 18, so step 1 outwards is 165 - 18 = 147 and step 7 is 165 -
// 126 = 39, where multiplying first would give 35. Inwards the same 18 is added to 16.
TEST_F(WindowLifecycle, AnimationStepsMoveEachCornerAnEighthOfItsDistance) {
  wintest::CreateGameWindow(1);
  struct Case {
    ZoomDirection direction;
    int step;
    Rect want;
  } cases[] = {
      {ZoomDirection::Outwards, 1, {147, 237, 266, 281}},
      {ZoomDirection::Outwards, 7, {39, 51, 392, 251}},
      {ZoomDirection::Inwards, 1, {34, 46, 397, 245}},
      {ZoomDirection::Inwards, 7, {142, 232, 271, 275}},
  };
  for (const Case& c : cases) {
    const Rect got = winmgr::ZoomStepRect(1, c.direction, c.step);
    EXPECT_TRUE(SameRect(got, c.want)) << c.step << " " << Show(got);
  }
}

// The outline of r is on a captured page in colour 15 at its four corners.
bool OutlineShown(const std::vector<uint8_t>& frame, const Rect& r) {
  auto pixel = [&frame](int x, int y) {
    int c = 0;
    // The colour is put together from one bit in each of the four planes, with the leftmost pixel
    // in bit 7. For x = 147 that is byte 18 of the row, bit 4.
    for (int p = 0; p < 4; ++p) {
      c |= ((frame[p * platform::kPlaneBytes + y * 80 + x / 8] >> (7 - x % 8)) & 1) << p;
    }
    return c;
  };
  return pixel(r.x1, r.y1) == 15 && pixel(r.x2, r.y1) == 15 && pixel(r.x1, r.y2) == 15 &&
         pixel(r.x2, r.y2) == 15;
}

TEST_F(WindowLifecycle, OutlinesAppearAtOnceAndVanishFromTheStartingEnd) {
  wintest::CreateGameWindow(1);
  wintest::ScriptHost host({});
  wintest::HostScope scope(&host);
  for (ZoomDirection direction : {ZoomDirection::Outwards, ZoomDirection::Inwards}) {
    host.frames.clear();
    winmgr::ZoomAnimation(1, direction);
    // One capture is taken per delay. The assertion must stop the test on a smaller count, because
    // the loops below index frames[0] to frames[6].
    ASSERT_EQ(host.frames.size(), 7u);
    for (int i = 1; i <= 7; ++i) {
      const Rect r = winmgr::ZoomStepRect(1, direction, i);
      EXPECT_TRUE(OutlineShown(host.frames[0], r)) << "step " << i << " not drawn";
      // frames[k] follows the restore of steps 1..k.
      for (int k = 1; k < 7; ++k) {
        // In frames[3], for example, steps 1 to 3 are gone and 4 to 7 still stand; frames[6] shows
        // step 7 alone.
        EXPECT_EQ(OutlineShown(host.frames[k], r), i > k) << "step " << i << " frame " << k;
      }
    }
  }
}

TEST_F(WindowLifecycle, AnimationLeavesTheScreenBitIdentical) {
  wintest::CreateGameWindows();
  // The noise goes on after the windows are created, so the capture already includes whatever
  // creation drew. On an even background a byte restored to the wrong place could go unseen.
  wintest::NoiseScreen();
  const auto before = wintest::PlanesOfPage0();
  // Read after creation, since the saved icon areas stay allocated; only the animation's own
  // buffers have to be given back.
  const uint32_t heap = platform::HeapInUse();
  for (int16_t n : {1, 5, 8}) {
    winmgr::ZoomAnimation(n, ZoomDirection::Outwards);
    winmgr::ZoomAnimation(n, ZoomDirection::Inwards);
  }
  EXPECT_EQ(wintest::FirstDifference(before, wintest::PlanesOfPage0()), "");
  EXPECT_EQ(platform::HeapInUse(), heap);
}

TEST_F(WindowLifecycle, OpenAndCloseKeepTheStackToTheCaller) {
  wintest::CreateGameWindows();
  const uint32_t heap = platform::HeapInUse();
  winmgr::OpenWindow(4);
  EXPECT_EQ(Win.ActiveWindow, 4);
  EXPECT_EQ(Win.OpenCount, 1);
  EXPECT_EQ(Win.OpenStack[1], 4);
  EXPECT_EQ(Win.IsOpen[4], 1);
  EXPECT_EQ(platform::HeapInUse(), heap);  // opening saves no background
  // Starting from 9 proves that the call itself writes the 0 for success.
  uint8_t err = 9;
  winmgr::SaveWindowBackground(4, err);
  ASSERT_EQ(err, 0);
  winmgr::CloseWindow(4);
  EXPECT_EQ(Win.IsOpen[4], 0);
  // CloseWindow clears IsOpen and frees the background but leaves the stack entry, the count and
  // ActiveWindow, so taking the window off the stack and choosing the next active one falls to the
  // caller.
  EXPECT_EQ(Win.OpenStack[Win.OpenCount], 4);
  EXPECT_EQ(Win.ActiveWindow, 4);
  EXPECT_EQ(platform::HeapInUse(), heap);
}

}  // namespace
