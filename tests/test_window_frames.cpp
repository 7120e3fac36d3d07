// Window frames, title bars in both looks, scroll-bar decorations and thumb dragging.
#include <gtest/gtest.h>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "test_window_setup.h"
#include "winmgr/frames.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_lifecycle.h"

using winmgr::Win;
using wintest::Pixel;

namespace {

// Shared ground for the frame tests. Each test draws straight into the emulated screen and reads
// single pixels back as colour indexes, with no runner or script involved.
class WindowFrames : public testing::Test {
 protected:
  void SetUp() override {
    wintest::FreshMachine();
    graph::SetFillStyle(graph::SolidFill, 6);  // a grey desk shows what the frame covers
    graph::Bar(0, 0, 639, 349);
  }
  // Clears the host after each test so that none set during it stays registered for the next.
  void TearDown() override { platform::SetHost(nullptr); }
};

TEST_F(WindowFrames, HelpWindowTitleSitsCentredInItsBox) {
  wintest::CreateGameWindow(1);
  winmgr::DrawWindowFrame(1);
  // Bar(185, 16, 249, 32) in the title box colour 8, one cell wider than the text each side.
  EXPECT_EQ(Pixel(185, 16), 8);
  EXPECT_EQ(Pixel(249, 32), 8);
  // One pixel outside the box on either side, on a row without a stripe, so the box is proved to
  // end exactly there.
  EXPECT_EQ(Pixel(184, 16), 0);
  EXPECT_EQ(Pixel(250, 32), 0);
  EXPECT_EQ(Pixel(184, 20), 10);  // a stripe beside the box
  EXPECT_TRUE(wintest::TextAt(193, 20, platform::Cp866("Помощь"), 1, 8));
}

// The shadow is 5 pixels wide and starts 8 pixels in from the corner: below the window from x = 16
// + 8 = 24, beside it from y = 20 + 8 = 28. The desk colour just before those points shows where
// it begins.
TEST_F(WindowFrames, FrameClearsTheWindowAndCastsAShadow) {
  wintest::CreateGameWindow(2);  // (16, 20)-(314, 240)
  winmgr::DrawWindowFrame(2);
  struct Case {
    int x, y, colour;
    const char* what;
  } cases[] = {
      {16, 100, 15, "left edge"},      {100, 120, 0, "cleared area"},
      {100, 25, 10, "stripe"},         {100, 26, 0, "between stripes"},
      {100, 38, 15, "line under bar"}, {24, 25, 15, "close box outline"},
      {25, 26, 0, "close box inside"}, {24, 245, 15, "shadow below"},
      {23, 245, 6, "desk left of it"}, {319, 28, 15, "shadow right"},
      {319, 27, 6, "desk above it"},   {319, 245, 15, "shadow corner"},
      {320, 100, 6, "desk beside"},    {296, 25, 10, "no zoom box: stripe"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what;
}

TEST_F(WindowFrames, OnlyTheHelpWindowGetsZoomBoxScrollButtonsAndSizeBox) {
  wintest::CreateGameWindow(1);  // (16, 15)-(418, 240)
  wintest::CreateGameWindow(2);  // (16, 20)-(314, 240)
  winmgr::DrawWindowFrame(1);
  struct Case {
    int x, y;
    const char* what;
  } marks[] = {
      {400, 21, "zoom box left edge"}, {406, 24, "zoom box's small window"},
      {409, 35, "up arrow tip"},       {409, 224, "down arrow tip"},
      {18, 233, "left arrow tip"},     {398, 233, "right arrow tip"},
      {400, 100, "vertical bar edge"}, {100, 226, "horizontal bar edge"},
      {416, 238, "size box front"},    {404, 229, "size box back"},
  };
  for (const auto& m : marks) EXPECT_EQ(Pixel(m.x, m.y), 15) << m.what;
  EXPECT_EQ(Pixel(405, 231), 0) << "back square of the size box is hollow";

  // Window 2 overlaps much of window 1, including its left arrow and part of its horizontal bar,
  // so the empty inside also proves that the new frame clears what was drawn there before.
  winmgr::DrawWindowFrame(2);
  // Inside the frame, below the title bar, everything is the cleared colour.
  for (int y = 20 + 19; y < 240; ++y) {
    for (int x = 17; x < 314; ++x) ASSERT_EQ(Pixel(x, y), 0) << x << ", " << y;
  }
  EXPECT_EQ(Pixel(296, 26), 0) << "no zoom box outline on window 2";
}

TEST_F(WindowFrames, InactiveLookKeepsTitleBoxAndLineButBlanksStripesAndBoxes) {
  wintest::CreateGameWindow(1);
  winmgr::DrawWindowFrame(1);
  // The second argument 0 selects the inactive look. The bar is drawn over the active one, so the
  // stripes and boxes have to be erased, not just left out.
  winmgr::DrawTitleBar(1, 0);
  struct Case {
    int x, y, colour;
    const char* what;
  } cases[] = {
      {100, 20, 0, "stripe"},           {24, 20, 0, "close box outline"},
      {400, 21, 0, "zoom box outline"}, {406, 24, 0, "zoom box's small window"},
      {100, 33, 15, "line under bar"},  {185, 16, 8, "title box"},
      {16, 100, 15, "frame"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what;
  EXPECT_TRUE(wintest::TextAt(193, 20, platform::Cp866("Помощь"), 1, 8));
}

// This is the exact limit: 25 characters and a cell on each side make 27, which equals the space
// and already counts as too long. No letter may show, so the whole area must have the box colour.
TEST_F(WindowFrames, TitleTooLongForTheBarGivesAFullBoxWithoutText) {
  // (344, 15)-(602, 250): 27 cells between X1 + 20 and X2 - 20; 25 characters + 2 do not fit.
  winmgr::CreateWindow(3, 0, 2, 340, 15, 600, 250, 0, 0, 0, 0, std::string(25, 'W'), 1, 8, 0, 0, 0,
                       0, 10);
  winmgr::SetWindowGeometry(3, 340, 15, 600, 250);
  winmgr::DrawWindowFrame(3);
  for (int y = 16; y <= 32; ++y) {
    for (int x = 364; x <= 582; ++x) ASSERT_EQ(Pixel(x, y), 8) << x << ", " << y;
  }
  // The stripes go on directly beside the box, which therefore runs from X1 + 20 = 364 to X2 - 20
  // = 582 and no further.
  EXPECT_EQ(Pixel(363, 20), 10);
  EXPECT_EQ(Pixel(583, 20), 10);
}

// The outer outline lies on the given corners, the second one pixel further in, and the cleared
// part starts two pixels in. All four coordinates belong to the thumb.
TEST_F(WindowFrames, ThumbIsADoubleOutlineAroundAClearedInside) {
  winmgr::DrawThumb(402, 49, 416, 59);
  EXPECT_EQ(Pixel(402, 49), 15);
  EXPECT_EQ(Pixel(403, 50), 15);
  EXPECT_EQ(Pixel(404, 51), 0);
  EXPECT_EQ(Pixel(414, 57), 0);
  EXPECT_EQ(Pixel(416, 59), 15);
  EXPECT_EQ(Pixel(401, 49), 6);
}

// The drag loops read the motion counters: a thumb held with the pointer at (409, 54) follows
// the given pointer moves and is let go.
class ThumbDrag : public WindowFrames {
 protected:
  // The base set-up has to come first because it starts with a fresh machine; the mouse and the
  // window are added to that.
  void SetUp() override {
    WindowFrames::SetUp();
    wintest::WithMouse();
    wintest::CreateGameWindow(1);
    winmgr::DrawWindowFrame(1);
  }
  // Runs one complete drag. Only the distance from the starting point (320, 175) counts, so the
  // pointer need not be on the thumb, and the motion goes along the bar's own axis.
  void Drag(bool vertical, const winmgr::Rect& thumb, int motion) {
    platform::MouseInput(320, 175, 1);
    const int x = 320 + (vertical ? 0 : motion);
    const int y = 175 + (vertical ? motion : 0);
    // Poll 1 is a first reading without motion; the move comes with the second.
    wintest::ScriptHost host({wintest::MouseAt(x, y, 1, 2), wintest::MouseAt(x, y, 0)});
    // Declared after the host, so it is destroyed before it and the host outlives its
    // registration.
    wintest::HostScope scope(&host);
    if (vertical) {
      winmgr::DragVThumb(1, thumb.x1, thumb.y1, thumb.x2, thumb.y2);
    } else {
      winmgr::DragHThumb(1, thumb.x1, thumb.y1, thumb.x2, thumb.y2);
    }
    // The drag has to use up the scripted input, including the release; ending earlier would leave
    // part of it unread.
    EXPECT_TRUE(host.Finished());
  }
};

// The thumb keeps its size and stops at the ends of its range. From y 100 a motion of 150 would
// reach 250, but an 11-row thumb ending at 210 starts at 200. Sideways it is 15 wide, so 200 + 300
// becomes 380 - 14 = 366.
TEST_F(ThumbDrag, ThumbFollowsTheMotionInsideItsBarAndSnapsToTheEnds) {
  struct Case {
    bool vertical;
    winmgr::Rect start;
    int motion;
    winmgr::Rect end;
  } cases[] = {
      // Window 1's vertical range is y 49 to 210, the horizontal one x 36 to 380.
      {true, {402, 49, 416, 59}, 30, {402, 79, 416, 89}},
      {true, {402, 100, 416, 110}, -150, {402, 49, 416, 59}},
      {true, {402, 100, 416, 110}, 150, {402, 200, 416, 210}},
      {true, {402, 100, 416, 110}, 100, {402, 200, 416, 210}},
      {true, {402, 100, 416, 110}, 0, {402, 100, 416, 110}},
      {false, {36, 228, 50, 238}, 100, {136, 228, 150, 238}},
      {false, {200, 228, 214, 238}, 300, {366, 228, 380, 238}},
      {false, {200, 228, 214, 238}, -300, {36, 228, 50, 238}},
  };
  for (const auto& c : cases) {
    // Read before the drag and compared after it, so any memory taken during the drag must be
    // released again.
    const uint32_t heap = platform::HeapInUse();
    Drag(c.vertical, c.start, c.motion);
    const winmgr::Rect& got = c.vertical ? Win.VThumb[1] : Win.HThumb[1];
    EXPECT_EQ(got.x1, c.end.x1) << c.motion;
    EXPECT_EQ(got.y1, c.end.y1) << c.motion;
    EXPECT_EQ(got.x2, c.end.x2) << c.motion;
    EXPECT_EQ(got.y2, c.end.y2) << c.motion;
    EXPECT_EQ(Pixel(c.end.x1, c.end.y1), 15) << "thumb drawn at its new place";
    EXPECT_EQ(Pixel(c.end.x1 + 2, c.end.y1 + 2), 0);
    EXPECT_EQ(platform::HeapInUse(), heap);
  }
}

TEST_F(ThumbDrag, OldPlaceShowsTheTrackPattern) {
  Drag(true, {402, 100, 416, 110}, 30);
  // Row 100 uses pattern row 4, 0xAA: even columns set, in colour 15 for DisplayVariant 2.
  EXPECT_EQ(Pixel(402, 100), 15);
  EXPECT_EQ(Pixel(403, 100), 0);
  EXPECT_EQ(Pixel(402, 101), 0);
  winmgr::Manager.DisplayVariant = 1;
  // The first drag left the thumb at y 130, which is where this one picks it up. It moves to 80,
  // so row 136 is uncovered and shows the track of the other variant.
  Drag(true, {402, 130, 416, 140}, -50);
  EXPECT_EQ(Pixel(402, 136), 0);
  EXPECT_EQ(Pixel(403, 136), 0);
}

// No mouse and no scripted host are set up here, so the call must return by itself without waiting
// for a release. The given position is still stored as the window's thumb.
TEST_F(WindowFrames, DragWithoutAMouseEndsAtOnce) {
  wintest::CreateGameWindow(1);
  winmgr::DrawWindowFrame(1);
  winmgr::DragVThumb(1, 402, 100, 416, 110);
  EXPECT_EQ(Win.VThumb[1].y1, 100);
  EXPECT_EQ(winmgr::Manager.ButtonHeld, 0);
}

}  // namespace
