/*
 * Feeds pointer samples (x, y, button mask) through `platform::MouseInput` and checks what the
 * `winmgr` mouse layer then reports about the pointer, presses and motion. The state on both sides
 * is global, so the fixture resets it before each test, and a test calls `Start` before it injects
 * input or queries. Press and motion queries consume what they report, so the order of calls
 * within a test matters.
 */
#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "winmgr/mouse.h"

namespace {

class MouseLayer : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    host_.now_ms = 36000000;
    platform::SetHost(&host_);
    winmgr::ResetMouseLayer();
  }
  // The host is a member of the fixture and dies with it, so the global pointer to it is cleared
  // first.
  void TearDown() override { platform::SetHost(nullptr); }
  // The driver's presence is settled first, so that the unit's start and the handler's
  // installation meet the chosen driver.
  void Start(bool driver) {
    platform::ResetMouseDriver(driver);
    winmgr::InitMouseUnit();
    winmgr::ResetMouse();
    winmgr::InstallMouseHandler();
  }
  // Asks for button 1 and drops the count and position. A true answer uses up one pending press,
  // so calling this changes what the next call returns.
  bool LeftPressReported() {
    uint16_t count = 0;
    uint8_t x = 0, y = 0;
    return winmgr::ButtonPressInfo(1, count, x, y);
  }
  platform::NullHost host_;
};

}  // namespace

TEST_F(MouseLayer, ShowAndHideAlternateWhateverTheNesting) {
  Start(true);
  winmgr::HideMouse();
  winmgr::HideMouse();
  // One show undoes both hides; a nesting count would still keep the pointer hidden here.
  winmgr::ShowMouse();
  EXPECT_EQ(winmgr::CursorVisible, 1);
  EXPECT_TRUE(platform::MousePointerShown());
  winmgr::ShowMouse();
  winmgr::HideMouse();
  EXPECT_FALSE(platform::MousePointerShown());
}

TEST_F(MouseLayer, WithoutADriverNothingIsShownAndQueriesReportZero) {
  Start(false);
  EXPECT_EQ(winmgr::MousePresent, 0);
  winmgr::ShowMouse();
  EXPECT_EQ(winmgr::CursorVisible, 0);
  EXPECT_FALSE(LeftPressReported());
  EXPECT_FALSE(winmgr::ButtonDownReported());
  EXPECT_FALSE(winmgr::LeftButtonDown());
  winmgr::WaitButtonRelease();  // ends at once
}

TEST_F(MouseLayer, TheMouseWindowIsRefusedSoOnlyTheOriginCanBeSet) {
  Start(true);
  winmgr::SetMouseWindow(0, 0, 639, 349);
  // The window stays empty, so (100, 100) is refused and x keeps the 50 of the last sample, while
  // (0, 0) is accepted.
  EXPECT_EQ(winmgr::MouseWindow.right, 0);
  platform::MouseInput(50, 60, 0);
  winmgr::SetMousePosition(100, 100);
  EXPECT_EQ(winmgr::MouseX(), 50);
  winmgr::SetMousePosition(0, 0);
  EXPECT_EQ(winmgr::MouseX(), 0);
  EXPECT_EQ(winmgr::MouseY(), 0);
}

TEST_F(MouseLayer, ButtonOneReportsTheLeftButtonOnly) {
  Start(true);
  platform::MouseInput(10, 10, 2);  // right button alone
  EXPECT_FALSE(LeftPressReported());
  EXPECT_TRUE(winmgr::ButtonDownReported());  // the handler saw a button
  platform::MouseInput(10, 10, 1);
  EXPECT_TRUE(LeftPressReported());
}

TEST_F(MouseLayer, OnePressIsReportedOnceHoweverLongItIsHeld) {
  Start(true);
  platform::MouseInput(10, 10, 1);
  EXPECT_TRUE(winmgr::LeftPressPending());
  EXPECT_TRUE(winmgr::LeftPressPending());  // looking leaves the press to be reported
  int reports = 0;
  // The null host's clock moves 1 ms per poll: one second of polling.
  for (int i = 0; i < 1000; ++i) reports += LeftPressReported() ? 1 : 0;
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(winmgr::LeftPressPending());
  EXPECT_TRUE(winmgr::LeftButtonDown());  // the true state stays for the release waits
  // A new report needs a release and a fresh press; holding on gives none.
  platform::MouseInput(10, 10, 0);
  platform::MouseInput(10, 10, 1);
  EXPECT_TRUE(LeftPressReported());
}

TEST_F(MouseLayer, QuickClicksBetweenTwoQueriesAreEachReportedOnce) {
  struct Case {
    int clicks;         // press and release, all before the first query
    bool held;          // a last press still held
    int dropped_after;  // the pending presses are dropped after this many reports (-1: never)
    int reports;
  };
  // Two clicks and a held press make 3 reports; three clicks dropped after the first report make
  // 1.
  const Case cases[] = {
      {1, false, -1, 1}, {2, false, -1, 2}, {3, false, -1, 3}, {2, true, -1, 3}, {3, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clicks << " clicks, held " << c.held);
    Start(true);
    for (int i = 0; i < c.clicks; ++i) {
      platform::MouseInput(10, 10, 1);
      platform::MouseInput(10, 10, 0);
    }
    if (c.held) platform::MouseInput(10, 10, 1);
    int reports = 0;
    for (int i = 0; i < 10; ++i) {
      // Tested before the query, so with `dropped_after` 1 the two presses left are gone before
      // the second one is asked for.
      if (reports == c.dropped_after) winmgr::ForgetEarlierPress();
      reports += LeftPressReported() ? 1 : 0;
    }
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(winmgr::LeftButtonDown(), c.held);
    if (c.held) platform::MouseInput(10, 10, 0);
  }
}

TEST_F(MouseLayer, MotionIsCountedOneMickeyPerPixel) {
  Start(true);
  platform::MouseInput(100, 100, 0);
  int16_t dx = 0, dy = 0;
  // Reading clears the counts, so the way to (100, 100) is left out: x then gives 30 - 5 = 25 and
  // y gives -10 + 5 = -5.
  winmgr::GetMouseMotion(dx, dy);
  platform::MouseInput(130, 90, 0);
  platform::MouseInput(125, 95, 0);
  winmgr::GetMouseMotion(dx, dy);
  EXPECT_EQ(dx, 25);
  EXPECT_EQ(dy, -5);
  winmgr::GetMouseMotion(dx, dy);
  EXPECT_EQ(dx, 0);
}

TEST_F(MouseLayer, OnlyTheMotionBeforeThePressIsForgotten) {
  Start(true);
  platform::MouseInput(60, 80, 0);
  platform::MouseInput(100, 100, 1);
  platform::MouseInput(120, 95, 1);  // moved before the program took the press
  winmgr::ForgetMotionBeforePress();
  platform::MouseInput(140, 90, 1);
  int16_t dx = 0, dy = 0;
  winmgr::GetMouseMotion(dx, dy);
  // Counted from the press at (100, 100): 140 - 100 = 40 and 90 - 100 = -10, including the move
  // made before the call.
  EXPECT_EQ(dx, 40);
  EXPECT_EQ(dy, -10);
}

TEST_F(MouseLayer, TheExitHookResetsTheDriver) {
  Start(true);
  winmgr::ShowMouse();
  platform::RunExitHooks();
  EXPECT_EQ(winmgr::CursorVisible, 0);
  EXPECT_FALSE(platform::MousePointerShown());
  EXPECT_EQ(platform::Mouse.handler, nullptr);
}
