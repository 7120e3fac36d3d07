// The shared pacing policy, played through sequences of polls and delays at given times: when
// the picture is presented, how long a poll sleeps, when the program counts as waiting for input
// with its picture shown, and when keyboard input may reach the machine.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pacing.h"
#include "platform/speaker.h"

namespace {

using platform::Pause;
using platform::Show;

enum class Op {
  Wait,        // a poll that finds nothing: the program waits
  Deliver,     // a poll that delivered input
  Busy,        // a poll with a stroke or press the program has not read yet
  Held,        // a waiting poll with the left button down
  Click,       // a poll with a left press unread whose button is up again
  Timed,       // a waiting poll of a program that read the clock since the previous one
  DelayStart,  // a delay begins
  DelayStep,   // a step of a delay's loop
  Queue,       // the backend queued input
  Lost,        // the window lost its pixels
};

struct Step {
  Op op;
  uint64_t now;
  uint64_t version;  // of display memory
  bool pointer;      // the pointer is shown
  uint16_t x;        // the pointer's column
  Show show;         // expected of a poll or delay step
  Pause pause;       // expected of a poll
  uint32_t sleep;    // expected of a poll that pauses: until_ms - now; a delay's length
  int settled;       // expected Settled afterwards: 0, 1, or -1 for not checked
};

struct Case {
  const char* name;
  bool browser;
  std::vector<Step> steps;
};

constexpr Show N = Show::Nothing;
constexpr Show P = Show::Page;
constexpr Show M = Show::Pointer;  // the pointer moved, appeared or vanished
constexpr Pause Go = Pause::None;
constexpr Pause Nap = Pause::Brief;
constexpr Pause Idle = Pause::UntilInput;
constexpr int kAny = -1;

const Case kCases[] = {
    {"a changed picture of a waiting program is presented once a frame is due, woken for it",
     false,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Wait, 1005, 2, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1006, 2, false, 0, N, Idle, 10, kAny},
      {Op::Wait, 1015, 2, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1016, 2, false, 0, P, Idle, 1000, kAny},
      {Op::Wait, 1040, 2, false, 0, N, Idle, 1000, kAny}}},
    {"the effect of delivered input is presented as soon as the program waits again",
     false,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Deliver, 1002, 1, false, 0, N, Go, 0, kAny},
      {Op::Wait, 1003, 2, false, 0, P, Idle, 1, kAny},
      {Op::Wait, 1004, 3, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1005, 3, false, 0, N, Idle, 14, kAny}}},
    {"input that leaves the picture as it was presents nothing",
     false,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Deliver, 1002, 1, false, 0, N, Go, 0, kAny},
      {Op::Wait, 1003, 1, false, 0, N, Idle, 1, kAny}}},
    {"a busy program is presented at most once a frame and never paused at first",
     false,
     {{Op::Busy, 1000, 1, false, 0, P, Go, 0, kAny},
      {Op::Busy, 1010, 2, false, 0, N, Go, 0, kAny},
      {Op::Busy, 1016, 3, false, 0, P, Go, 0, kAny}}},
    {"a stroke nobody reads for 50 ms makes each poll pause briefly",
     false,
     {{Op::Busy, 1000, 0, false, 0, N, Go, 0, kAny},
      {Op::Busy, 1049, 0, false, 0, N, Go, 0, kAny},
      {Op::Busy, 1050, 0, false, 0, N, Nap, 1, kAny},
      {Op::Busy, 1070, 0, false, 0, N, Nap, 1, kAny},
      // Once read, the next unread stroke counts afresh.
      {Op::Wait, 1071, 0, false, 0, N, Idle, 1, kAny},
      {Op::Busy, 1072, 0, false, 0, N, Go, 0, kAny},
      {Op::Busy, 1121, 0, false, 0, N, Go, 0, kAny},
      {Op::Busy, 1122, 0, false, 0, N, Nap, 1, kAny}}},
    {"the browser's brief pause only yields",
     true,
     {{Op::Busy, 1000, 0, false, 0, N, Go, 0, kAny},
      {Op::Busy, 1050, 0, false, 0, N, Nap, 0, kAny}}},
    {"a check returns soon; a program still waiting after one more short look sleeps until input "
     "or the longest sleep",
     false,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Wait, 1001, 1, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1002, 1, false, 0, N, Idle, 1000, kAny},
      {Op::Deliver, 1300, 1, false, 0, N, Go, 0, kAny},
      {Op::Wait, 1301, 1, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1302, 1, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1303, 1, false, 0, N, Idle, 1000, kAny}}},
    {"the browser waits for input the same way",
     true,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Wait, 1250, 1, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1251, 1, false, 0, N, Idle, 1000, kAny}}},
    {"a drag's loop looks at the mouse, then at the keys, then draws: its second look is short",
     true,
     {{Op::Held, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Deliver, 1001, 1, false, 0, N, Go, 0, kAny},  // the release
      {Op::Wait, 1002, 1, false, 0, N, Idle, 1, kAny},   // the keys
      {Op::Wait, 1003, 1, false, 0, N, Idle, 1, kAny},   // the mouse again, then the drawing
      {Op::Wait, 1004, 2, false, 0, N, Idle, 12, kAny},  // waits again: shown at its frame
      {Op::Wait, 1016, 2, false, 0, P, Idle, 1, kAny},   // more looks may follow a release
      {Op::Wait, 1100, 2, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1101, 2, false, 0, N, Idle, 1000, kAny}}},
    {"a held left button keeps idle polls fine (a scroll bar may be stepping), and so does its "
     "release while it is handled",
     false,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Held, 1300, 1, false, 0, N, Idle, 1, kAny},
      {Op::Held, 1301, 1, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1302, 1, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1401, 1, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1402, 1, false, 0, N, Idle, 1000, kAny}}},
    {"a click let go before it was read keeps idle polls fine, and unsettled, while it is handled",
     true,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, 0},
      {Op::Wait, 1001, 1, false, 0, N, Idle, 1, 1},
      {Op::Click, 1200, 1, false, 0, N, Go, 0, 0},
      {Op::Wait, 1201, 1, false, 0, N, Idle, 1, 0},
      {Op::Wait, 1202, 1, false, 0, N, Idle, 1, 0},
      {Op::Wait, 1299, 1, false, 0, N, Idle, 1, 0},
      {Op::Wait, 1300, 1, false, 0, N, Idle, 1000, 1}}},
    {"a program that read the clock since the last poll waits for a time: polls stay fine",
     true,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Timed, 1001, 1, false, 0, N, Idle, 1, kAny},
      {Op::Timed, 1300, 1, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1301, 1, false, 0, N, Idle, 1000, kAny}}},
    {"the pointer counts while shown: appearing, moving and vanishing, not moving hidden",
     false,
     {{Op::Wait, 1000, 0, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 1020, 0, false, 7, N, Idle, 1, kAny},
      {Op::Wait, 1040, 0, true, 7, M, Idle, 1000, kAny},
      {Op::Wait, 1060, 0, true, 8, M, Idle, 1000, kAny},
      {Op::Wait, 1065, 0, true, 9, N, Idle, 11, kAny},  // its frame is not due yet
      {Op::Wait, 1076, 0, true, 9, M, Idle, 1000, kAny},
      {Op::Wait, 1100, 0, false, 9, M, Idle, 1000, kAny},
      {Op::Wait, 1120, 1, true, 9, P, Idle, 1000, kAny}}},
    {"a window that lost its pixels is drawn again though display memory is the same",
     false,
     {{Op::Wait, 1000, 0, false, 0, N, Idle, 1, kAny},
      {Op::Lost, 1010, 0, false, 0, N, Go, 0, kAny},
      {Op::Wait, 1020, 0, false, 0, P, Idle, 1, kAny},
      {Op::Wait, 1040, 0, false, 0, N, Idle, 1000, kAny}}},
    {"a delay on the desktop presents as it starts, each animation step shown",
     false,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::DelayStart, 1001, 2, false, 0, P, Go, 10, kAny},
      {Op::DelayStep, 1020, 3, false, 0, N, Go, 0, kAny},
      {Op::DelayStart, 1021, 3, false, 0, P, Go, 10, kAny},
      {Op::DelayStart, 1031, 3, false, 0, N, Go, 10, kAny}}},
    {"a delay in the browser presents whenever a frame is due during it",
     true,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::DelayStart, 1001, 2, false, 0, N, Go, 10, kAny},
      {Op::DelayStep, 1010, 2, false, 0, N, Go, 0, kAny},
      {Op::DelayStep, 1016, 2, false, 0, P, Go, 0, kAny},
      {Op::DelayStep, 1040, 2, false, 0, N, Go, 0, kAny}}},
    // Steps of 10 ms: the frames of 1016, 1032 and 1048 are presented as the delays they fall
    // in start, and the pointer moving during one waits for the frame after.
    {"a delay in the browser whose frame falls due before its end presents as it starts",
     true,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::DelayStart, 1001, 2, false, 0, N, Go, 10, kAny},
      {Op::DelayStep, 1011, 2, false, 0, N, Go, 0, kAny},
      {Op::DelayStart, 1011, 2, false, 0, P, Go, 10, kAny},
      {Op::DelayStep, 1021, 2, false, 0, N, Go, 0, kAny},
      {Op::DelayStart, 1021, 3, false, 0, N, Go, 10, kAny},
      {Op::DelayStep, 1031, 3, false, 0, N, Go, 0, kAny},
      {Op::DelayStart, 1031, 4, true, 0, P, Go, 10, kAny},
      {Op::DelayStep, 1040, 4, true, 5, N, Go, 0, kAny},
      {Op::DelayStep, 1048, 4, true, 5, M, Go, 0, kAny},
      {Op::DelayStart, 1050, 5, true, 5, N, Go, 10, kAny},
      {Op::DelayStart, 1051, 5, true, 5, N, Go, 0, kAny},  // no time: no frame in it
      {Op::DelayStep, 1064, 5, true, 5, P, Go, 0, kAny}}},
    {"a clock that went back counts as no time passed",
     false,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, kAny},
      {Op::Wait, 990, 2, false, 0, N, Idle, 1, kAny},
      {Op::Wait, 991, 2, false, 0, N, Idle, 16, kAny},
      {Op::Busy, 980, 2, false, 0, N, Go, 0, kAny},
      {Op::Busy, 970, 2, false, 0, N, Go, 0, kAny}}},
    {"the browser's canvas starts blank: the first picture is drawn whole",
     true,
     {{Op::Lost, 0, 0, false, 0, N, Go, 0, kAny},  // as the web host starts
      {Op::Wait, 1000, 0, false, 0, P, Idle, 1, kAny}}},

    // Waiting for input: one empty poll may be a check, a second one in a row is a wait.
    {"two empty polls in a row are a wait, slept until input from the next one",
     true,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, 0},
      {Op::Wait, 1001, 1, false, 0, N, Idle, 1, 1},
      {Op::Wait, 1002, 1, false, 0, N, Idle, 1000, 1}}},
    {"a busy poll, delivered input, queued input or a delay between them starts the count again",
     true,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, 0},
      {Op::Busy, 1001, 1, false, 0, N, Go, 0, 0},
      {Op::Wait, 1002, 1, false, 0, N, Idle, 1, 0},
      {Op::Deliver, 1003, 1, false, 0, N, Go, 0, 0},
      {Op::Wait, 1004, 1, false, 0, N, Idle, 1, 0},
      {Op::Queue, 1005, 1, false, 0, N, Go, 0, 0},
      {Op::Wait, 1006, 1, false, 0, N, Idle, 1, 0},
      {Op::DelayStart, 1007, 1, false, 0, N, Go, 0, 0},
      {Op::Wait, 1008, 1, false, 0, N, Idle, 1, 0},
      {Op::Wait, 1009, 1, false, 0, N, Idle, 1, 1},
      {Op::Wait, 1010, 1, false, 0, N, Idle, 1000, 1}}},
    {"a wait whose picture changed after it was last presented is not settled",
     true,
     {{Op::Wait, 1000, 1, false, 0, P, Idle, 1, 0},
      {Op::Wait, 1001, 1, false, 0, N, Idle, 1, 1},
      {Op::Busy, 1002, 2, false, 0, N, Go, 0, 0},  // not due: presented later
      {Op::Wait, 1003, 2, false, 0, N, Idle, 1, 0},
      {Op::Wait, 1004, 2, false, 0, N, Idle, 1, 0},
      {Op::Wait, 1005, 2, false, 0, N, Idle, 11, 0},
      {Op::Wait, 1016, 2, false, 0, P, Idle, 1000, 1}}},
    {"a loop redrawing the same outline while it waits is settled on what it presented",
     true,
     {{Op::Busy, 1000, 1, false, 0, P, Go, 0, 0},
      {Op::Deliver, 1001, 1, false, 0, N, Go, 0, 0},
      {Op::Wait, 1002, 2, false, 0, P, Idle, 1, 0},
      {Op::Wait, 1003, 3, false, 0, N, Idle, 1, 1},
      {Op::Wait, 1004, 4, false, 0, N, Idle, 14, 1}}},
};

TEST(Pacing, PollsAndDelaysPresentAndSleepAsThePolicySays) {
  for (const Case& c : kCases) {
    platform::Pacer pacer(c.browser ? platform::kBrowserPacing : platform::kDesktopPacing);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE(testing::Message() << c.name << ", step " << i + 1);
      const platform::PictureState picture{s.version, s.pointer, s.x, 0};
      Show show = Show::Nothing;
      switch (s.op) {
        case Op::Wait:
        case Op::Deliver:
        case Op::Busy:
        case Op::Held:
        case Op::Click:
        case Op::Timed: {
          platform::PollFacts facts;
          facts.now_ms = s.now;
          facts.delivered = s.op == Op::Deliver;
          facts.pending = s.op == Op::Busy || s.op == Op::Click;
          facts.click_unread = s.op == Op::Click;
          facts.left_held = s.op == Op::Held;
          facts.timed = s.op == Op::Timed;
          facts.picture = picture;
          const platform::PollPlan plan = pacer.Poll(facts);
          show = plan.show;
          EXPECT_EQ(plan.pause, s.pause);
          if (plan.pause != Pause::None) {
            EXPECT_EQ(plan.until_ms, s.now + s.sleep);
          }
          break;
        }
        case Op::DelayStart:
          show = pacer.DelayStarts(s.now, s.now + s.sleep, picture);
          break;
        case Op::DelayStep:
          show = pacer.DelayStep(s.now, picture);
          break;
        case Op::Queue:
          pacer.InputQueued();
          break;
        case Op::Lost:
          pacer.Invalidate();
          break;
      }
      EXPECT_EQ(show, s.show);
      if (s.settled >= 0) {
        EXPECT_EQ(pacer.Settled(picture), s.settled == 1);
      }
    }
  }
}

// A delay sleeps to its end, input ending it sooner; in the browser, where a delay presents when
// frames are due, a picture changed during it (the pointer moved) ends it at its frame.
TEST(Pacing, DelaysSleepToTheirEndOrToTheFrameAChangeWaitsFor) {
  const platform::PictureState before{1, false, 0, 0}, changed{2, false, 0, 0};
  struct Case {
    bool browser;
    const platform::PictureState* picture;
    uint64_t now, deadline, until;
  };
  const Case cases[] = {
      {false, &changed, 1001, 1100, 1100},  // the desktop presents as delays begin
      {true, &before, 1001, 1100, 1100},    // nothing to present
      {true, &changed, 1001, 1100, 1016},   // the frame comes first
      {true, &changed, 1001, 1010, 1010},   // the end comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.browser << " " << c.now << " " << c.deadline);
    platform::Pacer pacer(c.browser ? platform::kBrowserPacing : platform::kDesktopPacing);
    platform::PollFacts facts;
    facts.now_ms = 1000;
    facts.picture = before;
    ASSERT_EQ(pacer.Poll(facts).show, Show::Page);
    pacer.DelayStarts(c.now, c.deadline, before);
    EXPECT_EQ(pacer.DelaySleepUntil(c.now, c.deadline, *c.picture), c.until);
  }
}

TEST(Pacing, WaitDetectorCountsEmptyPollsInARow) {
  platform::WaitDetector waits;
  EXPECT_FALSE(waits.Waiting());
  EXPECT_FALSE(waits.EmptyPoll());  // a check
  EXPECT_TRUE(waits.EmptyPoll());   // a wait
  EXPECT_TRUE(waits.Waiting());
  EXPECT_TRUE(waits.EmptyPoll());
  waits.Reset();
  EXPECT_FALSE(waits.Waiting());
  EXPECT_FALSE(waits.EmptyPoll());
  EXPECT_TRUE(waits.EmptyPoll());
}

TEST(Pacing, KeyboardInputWaitsBehindAnUnreadStrokeAndNothingElseDoes) {
  struct GateCase {
    platform::InputClass input;
    bool stroke_unread;
    bool admitted;
  };
  const GateCase cases[] = {
      {platform::InputClass::Keyboard, false, true},
      {platform::InputClass::Keyboard, true, false},
      {platform::InputClass::Other, false, true},
      {platform::InputClass::Other, true, true},
  };
  for (const GateCase& c : cases) {
    EXPECT_EQ(platform::AdmitsInput(c.input, c.stroke_unread), c.admitted)
        << "keyboard " << (c.input == platform::InputClass::Keyboard) << ", unread "
        << c.stroke_unread;
  }
}

TEST(Speaker, TonesStayAudibleAndZeroIsSilence) {
  const uint32_t cases[][2] = {{0, 0},     {1, 20},        {19, 20},       {20, 20},
                               {440, 440}, {20000, 20000}, {20001, 20000}, {0xFFFFFFFFu, 20000}};
  for (const auto& c : cases) EXPECT_EQ(platform::AudibleTone(c[0]), c[1]) << c[0];
}

}  // namespace
