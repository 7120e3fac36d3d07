// The stacking order: windows above a target, raising, the window under a point and the top
// window's title bar.
#include <gtest/gtest.h>

#include <vector>

#include "test_window_setup.h"
#include "winmgr/frames.h"
#include "winmgr/manager_state.h"
#include "winmgr/stacking.h"

using winmgr::Manager;
using winmgr::Win;

namespace {

// Sets up stacking orders directly in the window table and checks which windows cover a target,
// what raising changes, which window a point hits and which title bar is repainted. Stack writes
// frames and OpenStack without creating windows, so the coordinates stay exactly as given.
// WindowsAbove and RaiseWindow take their window from Manager.RaiseTarget, which must be set
// before the call.
struct Placed {
  int16_t n, x1, y1, x2, y2;
};

// Opens the windows bottom first at the given frames.
void Stack(const std::vector<Placed>& windows) {
  // The count is raised before each store, so slot 0 stays unused and the last window given is the
  // top one. IsOpen flags from an earlier call are not cleared.
  Win.OpenCount = 0;
  for (const Placed& p : windows) {
    Win.X1[p.n] = p.x1;
    Win.Y1[p.n] = p.y1;
    Win.X2[p.n] = p.x2;
    Win.Y2[p.n] = p.y2;
    Win.OpenStack[++Win.OpenCount] = p.n;
    Win.IsOpen[p.n] = 1;
  }
  Win.ActiveWindow = Win.OpenStack[Win.OpenCount];
}

std::vector<int16_t> Above(int16_t target) {
  Manager.RaiseTarget = target;
  int16_t list[winmgr::kWindowSlots] = {};
  // WindowsAbove fills the list from index 1 and must set the count itself, to 0 when nothing
  // covers the target.
  int16_t count = -1;
  winmgr::WindowsAbove(list, count);
  return std::vector<int16_t>(list + 1, list + 1 + count);
}

class WindowStacking : public testing::Test {
 protected:
  void SetUp() override { wintest::FreshMachine(); }
};

// Shadows count as part of a window and reach 5 pixels beyond the frame: the target's ends at 202
// + 5 = 207, so a window starting at 207 is taken and one at 208 is not. Overlap is passed on
// upwards, so a window clear of the target is taken if it covers a listed one. In the last case
// IsOpen[2] is still 1 from earlier cases; absence from the stack is what counts.
TEST_F(WindowStacking, WindowsAboveFollowsOverlapsUpwardsOnly) {
  const Placed target{2, 100, 100, 202, 200};
  struct Case {
    const char* what;
    std::vector<Placed> stack;
    std::vector<int16_t> want;
  } cases[] = {
      {"target on top", {{3, 100, 100, 202, 200}, target}, {}},
      {"only the upper one overlaps",
       {target, {3, 400, 100, 498, 200}, {4, 150, 150, 250, 250}},
       {4}},
      {"the lower one overlaps only the upper one: not taken",
       {target, {3, 400, 100, 498, 200}, {4, 150, 150, 450, 250}},
       {4}},
      {"above a listed window: taken, topmost first",
       {target, {3, 150, 150, 450, 250}, {4, 400, 100, 498, 200}},
       {4, 3}},
      {"shadows meet at the right", {target, {3, 207, 100, 298, 200}}, {3}},
      {"one pixel beyond the shadow", {target, {3, 208, 100, 298, 200}}, {}},
      {"shadows meet below", {target, {3, 100, 205, 202, 300}}, {3}},
      {"one pixel below the shadow", {target, {3, 100, 206, 202, 300}}, {}},
      {"from the left, onto the target", {target, {3, 0, 0, 95, 95}}, {3}},
      {"target not open", {{3, 100, 100, 202, 200}}, {}},
  };
  for (const Case& c : cases) {
    Stack(c.stack);
    EXPECT_EQ(Above(2), c.want) << c.what;
  }
}

// The windows above the target each move down one place and keep their order.
TEST_F(WindowStacking, RaiseWindowMovesTheTargetToTheTop) {
  Stack({{1, 0, 0, 10, 10}, {2, 0, 0, 10, 10}, {3, 0, 0, 10, 10}, {4, 0, 0, 10, 10}});
  Manager.RaiseTarget = 2;
  winmgr::RaiseWindow();
  EXPECT_EQ(std::vector<int16_t>(Win.OpenStack + 1, Win.OpenStack + 5),
            (std::vector<int16_t>{1, 3, 4, 2}));
  Manager.RaiseTarget = 7;  // not open: nothing moves
  winmgr::RaiseWindow();
  EXPECT_EQ(std::vector<int16_t>(Win.OpenStack + 1, Win.OpenStack + 5),
            (std::vector<int16_t>{1, 3, 4, 2}));
  EXPECT_EQ(Win.OpenCount, 4);
}

// Frame edges belong to the window, as (314, 240) shows for window 2. The point (316, 100) lies in
// window 2's shadow but inside window 4's frame, so it finds 4 by its frame.
TEST_F(WindowStacking, WindowAtPointFindsTheTopmostFrameWithoutShadow) {
  Stack({{2, 16, 20, 314, 240}, {4, 184, 40, 466, 200}});
  Win.ActiveWindow = 4;
  struct Case {
    uint16_t x, y;
    int16_t want;
  } cases[] = {
      {200, 100, 4}, {100, 100, 2}, {314, 240, 2},
      {316, 100, 4}, {470, 100, 4},  // in window 4's shadow only: the active window
      {600, 300, 4},
  };
  for (const auto& c : cases) {
    int16_t w = -1;
    winmgr::WindowAtPoint(c.x, c.y, w);
    EXPECT_EQ(w, c.want) << c.x << ", " << c.y;
  }
  // Window 4 is still on top of the stack, so the answer 2 shows that a miss falls back to
  // ActiveWindow and not to the top window.
  Win.ActiveWindow = 2;
  int16_t w = -1;
  winmgr::WindowAtPoint(600, 300, w);
  EXPECT_EQ(w, 2);
}

TEST_F(WindowStacking, RedrawTopTitleRepaintsTheTopWindowsBar) {
  wintest::CreateGameWindow(1);
  wintest::CreateGameWindow(4);
  winmgr::RedrawTopTitle(0);  // nothing open: nothing drawn
  EXPECT_EQ(wintest::Pixel(100, 20), 0);
  Win.OpenStack[1] = 4;
  Win.OpenStack[2] = 1;
  // Window 1 in slot 2 is now the top one, and (100, 20) lies in its title bar.
  Win.OpenCount = 2;
  winmgr::DrawWindowFrame(1);
  EXPECT_EQ(wintest::Pixel(100, 20), 10);
  winmgr::RedrawTopTitle(0);
  EXPECT_EQ(wintest::Pixel(100, 20), 0);
  // Passing the window's own stripe colour brings back what the call with 0 wiped out.
  winmgr::RedrawTopTitle(Win.StripeColor[1]);
  EXPECT_EQ(wintest::Pixel(100, 20), 10);
  EXPECT_EQ(wintest::Pixel(200, 45), 0) << "window 4 below is left alone";
}

}  // namespace
