// The beat of a held scroll arrow: a step at the press, one 400 ms later, then one every 50 ms,
// each due a period after the one before was due. Polled late, the steps still come on the beat.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/repeat_beat.h"

namespace {

constexpr uint32_t kDelayMs = 400;
constexpr uint32_t kPeriodMs = 50;

// Steps taken (the press's own included) while the button is held for held_ms, polled every
// poll_ms (an irregular clock when it is a pattern of late polls), the pointer on the button.
int StepsHeld(uint32_t held_ms, const uint32_t* poll_ms, int pattern) {
  platform::RepeatBeat beat(kDelayMs, kPeriodMs);
  int steps = 1;
  uint32_t elapsed = 0;
  for (int i = 0; elapsed < held_ms; ++i) {
    if (beat.Due(elapsed)) {
      ++steps;
      beat.Stepped(elapsed);
    }
    elapsed += poll_ms[i % pattern];
  }
  return steps;
}

TEST(RepeatBeat, StepsFollowTheBeatHoweverLateThePollsAre) {
  // Held a little over 3 s: the press's step and those due at 400, 450, ..., 3000 ms.
  constexpr uint32_t kHeldMs = 3010;
  const int expected = 1 + static_cast<int>((kHeldMs - 1 - kDelayMs) / kPeriodMs) + 1;
  ASSERT_EQ(expected, 54);
  struct Clock {
    const char* name;
    uint32_t polls[4];
    int pattern;
  };
  const Clock clocks[] = {
      {"every millisecond (the runner)", {1, 1, 1, 1}, 1},
      {"every 4 ms (a browser's timer)", {4, 4, 4, 4}, 1},
      {"late by 1.5 to 3 ms", {3, 2, 3, 4}, 4},
      {"every 7 ms", {7, 7, 7, 7}, 1},
  };
  for (const Clock& c : clocks) {
    EXPECT_EQ(StepsHeld(kHeldMs, c.polls, c.pattern), expected) << c.name;
  }
}

TEST(RepeatBeat, AStepIsDueOnePeriodAfterTheLastWasDue) {
  platform::RepeatBeat beat(kDelayMs, kPeriodMs);
  EXPECT_FALSE(beat.Due(399));
  EXPECT_TRUE(beat.Due(400));
  beat.Stepped(403);  // ran 3 ms late
  EXPECT_FALSE(beat.Due(449));
  EXPECT_TRUE(beat.Due(450));
  // A poll at 560 ms, when the steps of 450 and 500 are both behind, takes the missed one at the
  // next turn, and then 550's.
  beat.Stepped(560);
  EXPECT_TRUE(beat.Due(560));
  beat.Stepped(560);
  EXPECT_TRUE(beat.Due(560));
  beat.Stepped(560);
  EXPECT_FALSE(beat.Due(560));
  EXPECT_TRUE(beat.Due(600));
}

TEST(RepeatBeat, BackOnTheButtonStepsAtOnceAndBeatsFromThere) {
  platform::RepeatBeat beat(kDelayMs, kPeriodMs);
  beat.Stepped(400);
  // Off the button from 450 to 1000 ms: the steps due meanwhile are not made up for.
  EXPECT_TRUE(beat.Due(450));
  beat.Missed();
  EXPECT_TRUE(beat.Due(1000));
  beat.Stepped(1000);
  EXPECT_FALSE(beat.Due(1049));
  EXPECT_TRUE(beat.Due(1050));
  beat.Stepped(1052);
  EXPECT_TRUE(beat.Due(1100));
}

}  // namespace
