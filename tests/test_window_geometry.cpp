// Zooming, moving and resizing windows with the mouse and the step keys.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "test_window_setup.h"
#include "winmgr/background.h"
#include "winmgr/frames.h"
#include "winmgr/geometry.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"

using winmgr::Input;
using winmgr::Manager;
using winmgr::Win;
using wintest::Character;
using wintest::Extended;
using wintest::Flags;
using wintest::MouseAt;

namespace {

constexpr uint8_t kScrollLock = 0x10, kLeftShift = 0x02;

struct Frame {
  int16_t x1, y1, x2, y2;
  bool operator==(const Frame&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Frame& f) {
  return os << "(" << f.x1 << ", " << f.y1 << ")-(" << f.x2 << ", " << f.y2 << ")";
}
Frame FrameOf(int16_t n) {
  return {Win.X1[n], Win.Y1[n], Win.X2[n], Win.Y2[n]};
}
Frame NormalOf(int16_t n) {
  const winmgr::Rect& r = Win.NormalRect[n];
  return {r.x1, r.y1, r.x2, r.y2};
}

// Window 1 open over a noisy desk, its background saved and its frame drawn, as the open
// command leaves it.
class WindowGeometry : public testing::Test {
 protected:
  void SetUp() override {
    wintest::FreshMachine();
    wintest::NoiseScreen();
    desk_ = wintest::PlanesOfPage0();
    wintest::CreateGameWindow(1);
    heap_ = platform::HeapInUse();
    Win.OpenStack[1] = 1;
    Win.OpenCount = 1;
    Win.ActiveWindow = 1;
    Win.IsOpen[1] = 1;
    uint8_t err = 9;
    winmgr::SaveWindowBackground(1, err);
    ASSERT_EQ(err, 0);
    winmgr::DrawWindowFrame(1);
  }
  void TearDown() override { platform::SetHost(nullptr); }

  // The geometry operations leave the window's new place unpainted: with the background put
  // back the desk is whole again and every block has been given back.
  void ExpectDeskRestoredAndHeapBalanced() {
    winmgr::RestoreWindowBackground(1);
    EXPECT_EQ(wintest::FirstDifference(desk_, wintest::PlanesOfPage0()), "");
    EXPECT_EQ(platform::HeapInUse(), heap_);
  }

  void Run(const std::vector<wintest::Step>& steps, void (*op)()) {
    wintest::ScriptHost host(steps);
    wintest::HostScope scope(&host);
    op();
    EXPECT_TRUE(host.Finished());
    EXPECT_TRUE(platform::KeyBufferEmpty());
  }

  std::vector<uint8_t> desk_;
  uint32_t heap_ = 0;
};

void MoveCommand() {
  std::copy(winmgr::kMoveStepKeys, winmgr::kMoveStepKeys + 5, Manager.StepKeys);
  winmgr::MoveWindow(1, 8, 13, 625, 255);
}

void ResizeCommand() {
  std::copy(winmgr::kResizeStepKeys, winmgr::kResizeStepKeys + 5, Manager.StepKeys);
  winmgr::ResizeWindow(1, 68, 74, 625, 255);
}

TEST_F(WindowGeometry, MouseMoveFollowsTheMotionAndStopsFlushWithTheBound) {
  struct Case {
    int dx, dy;
    Frame normal;
    Frame frame;
  } cases[] = {
      {40, 10, {56, 25, 458, 250}, {56, 25, 458, 250}},
      // Against maxX 625 the outline stops at 625 and the vertical part of the step is lost.
      {300, 5, {223, 15, 625, 240}, {224, 15, 626, 240}},
      {-30, -30, {8, 13, 410, 238}, {8, 13, 410, 238}},
  };
  for (const auto& c : cases) {
    SetUp();
    wintest::WithMouse();
    platform::MouseInput(200, 20, 1);  // held on the title bar
    const int x = 200 + c.dx, y = 20 + c.dy;
    wintest::ScriptHost host({MouseAt(x, y, 1, 2), MouseAt(x, y, 0)});
    {
      wintest::HostScope scope(&host);
      MoveCommand();
    }
    EXPECT_TRUE(host.Finished());
    EXPECT_EQ(NormalOf(1), c.normal) << c.dx;
    EXPECT_EQ(FrameOf(1), c.frame) << c.dx;
    ExpectDeskRestoredAndHeapBalanced();
  }
}

TEST_F(WindowGeometry, MouseMoveOfAZoomedWindowKeepsItsNormalRect) {
  wintest::WithMouse();
  Win.Zoomed[1] = 1;
  Win.NormalRect[1] = winmgr::Rect{16, 15, 418, 240};
  platform::MouseInput(200, 20, 1);
  Run({MouseAt(240, 30, 1, 2), MouseAt(240, 30, 0)}, MoveCommand);
  EXPECT_EQ(FrameOf(1), (Frame{56, 25, 458, 250}));
  EXPECT_EQ(NormalOf(1), (Frame{16, 15, 418, 240}));
}

TEST_F(WindowGeometry, MouseMoveKeepsTheMotionThatCameBeforeItStarted) {
  wintest::WithMouse();
  platform::MouseInput(200, 20, 1);
  platform::MouseInput(220, 25, 1);  // in the same poll as the press
  Run({MouseAt(240, 30, 1, 2), MouseAt(240, 30, 0)}, MoveCommand);
  EXPECT_EQ(FrameOf(1), (Frame{56, 25, 458, 250}));
}

TEST_F(WindowGeometry, KeyMoveAlignsTheFrameButNormalRectKeepsTheTrackedEdges) {
  // Started by Scroll Lock + Right, which the move sees first: l = 20, aligned to 24.
  Input.KeyAvailable = 1;
  Input.LastKeyCode = 4077;
  platform::SetKeyboardFlags(kScrollLock);
  Run({Flags(0), Character(13)}, MoveCommand);
  EXPECT_EQ(FrameOf(1), (Frame{24, 15, 426, 240}));
  EXPECT_EQ(NormalOf(1), (Frame{20, 15, 422, 240}));
  ExpectDeskRestoredAndHeapBalanced();
}

TEST_F(WindowGeometry, DuringAKeyMoveOnlyStepKeysMoveAndOnlyAPlainEnterFinishes) {
  Input.KeyAvailable = 1;
  Input.LastKeyCode = 4080;  // down 4
  platform::SetKeyboardFlags(kScrollLock);
  using wintest::kScanDown;
  using wintest::kScanLeft;
  using wintest::kScanUp;
  Run({Extended(kScanLeft, 3), Extended(kScanLeft, 3), Extended(kScanUp, 3),
       Character(13, 3),  // Enter with Scroll Lock on: 9013, not the finish key
       Flags(0, 3), Extended(kScanDown, 3), Character(27, 3), Flags(kScrollLock, 3),
       Extended(kScanDown, 3), Flags(0, 3), Character(13, 3)},
      MoveCommand);
  // Down, left, left, up, and the one down with Scroll Lock on: 8 left and 4 down in all.
  EXPECT_EQ(NormalOf(1), (Frame{8, 19, 410, 244}));
  ExpectDeskRestoredAndHeapBalanced();
}

TEST_F(WindowGeometry, MouseResizeClampsToTheMinimumAndTheScreenLimits) {
  struct Case {
    int x, y;
    Frame frame;
  } cases[] = {
      {300, 200, {16, 15, 306, 200}},
      // x 80 is not beyond l + 68 = 84: the right edge goes to 92, 98 after alignment.
      {80, 200, {16, 15, 98, 240}},
      {630, 300, {16, 15, 618, 247}},
      // Too low a corner: the bottom goes to t + 74 + 8, the right edge stays where it was.
      {200, 60, {16, 15, 418, 97}},
  };
  for (const auto& c : cases) {
    SetUp();
    wintest::WithMouse();
    platform::MouseInput(418, 240, 1);  // held on the size box
    wintest::ScriptHost host({MouseAt(c.x, c.y, 1), MouseAt(c.x, c.y, 0)});
    {
      wintest::HostScope scope(&host);
      ResizeCommand();
    }
    EXPECT_TRUE(host.Finished());
    EXPECT_EQ(FrameOf(1), c.frame) << c.x << ", " << c.y;
    EXPECT_EQ(NormalOf(1), (Frame{16, 15, 418, 240}));
    ExpectDeskRestoredAndHeapBalanced();
  }
}

TEST_F(WindowGeometry, KeyResizeStepsTheCornerUntilAnEnterWithoutShift) {
  Input.KeyAvailable = 1;
  Input.LastKeyCode = 1075;  // left 4
  platform::SetKeyboardFlags(kLeftShift);
  using wintest::kScanLeft;
  using wintest::kScanUp;
  Run({Extended(kScanUp, 3), Extended(kScanUp, 3), Character(13, 3),  // Shift + Enter: 6013
       Flags(0, 3), Extended(kScanLeft, 3), Character(13, 3)},
      ResizeCommand);
  EXPECT_EQ(FrameOf(1), (Frame{16, 15, 418, 232}));  // 414 aligns to 418
  ExpectDeskRestoredAndHeapBalanced();
}

TEST_F(WindowGeometry, ZoomAndUnzoomBringTheFrameBack) {
  winmgr::ToggleZoom(1, 8, 13, 625, 255);
  EXPECT_EQ(Win.Zoomed[1], 1);
  EXPECT_EQ(FrameOf(1), (Frame{8, 13, 626, 255}));
  EXPECT_EQ(Win.Background[1][1].size != 0, true) << "the zoomed background is split";
  winmgr::ToggleZoom(1, 8, 13, 625, 255);
  EXPECT_EQ(Win.Zoomed[1], 0);
  EXPECT_EQ(FrameOf(1), (Frame{16, 15, 418, 240}));
  ExpectDeskRestoredAndHeapBalanced();
}

TEST_F(WindowGeometry, ZoomAfterResizingAZoomedWindowReturnsToTheZoomedFrame) {
  winmgr::ToggleZoom(1, 8, 13, 625, 255);
  wintest::WithMouse();
  platform::MouseInput(626, 255, 1);
  Run({MouseAt(500, 200, 1), MouseAt(500, 200, 0)}, ResizeCommand);
  EXPECT_EQ(FrameOf(1), (Frame{8, 13, 506, 200}));
  winmgr::ToggleZoom(1, 8, 13, 625, 255);
  EXPECT_EQ(FrameOf(1), (Frame{8, 13, 626, 255}));
  EXPECT_EQ(Win.Zoomed[1], 0);
  ExpectDeskRestoredAndHeapBalanced();
}

TEST_F(WindowGeometry, ZoomWithoutMemoryShowsTheNoticeAndLeavesTheWindow) {
  const auto drawn = wintest::PlanesOfPage0();
  platform::HeapSetCapacity(platform::HeapInUse() + 60000);  // the zoom needs 82382
  for (uint8_t notice : {0, 1}) {
    Manager.MemoryNoticeEnabled = notice;
    wintest::ScriptHost host({Character('x', 5)});
    {
      wintest::HostScope scope(&host);
      winmgr::ToggleZoom(1, 8, 13, 625, 255);
    }
    EXPECT_EQ(Win.Zoomed[1], 0);
    EXPECT_EQ(FrameOf(1), (Frame{16, 15, 418, 240}));
    EXPECT_EQ(host.frames.empty(), notice == 0) << "the box is shown during its beep";
    EXPECT_EQ(wintest::FirstDifference(drawn, wintest::PlanesOfPage0()), "");
    if (notice == 1) {
      EXPECT_FALSE(platform::KeyBufferEmpty()) << "the key is left for later";
    }
    platform::ResetKeyboard();
  }
}

}  // namespace
