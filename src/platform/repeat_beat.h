// The beat of a held control that repeats: the press steps at once, the next step comes after a
// delay, then one every period. Each step is due one period after the previous one was due, not
// after it ran, so a poll that comes late does not push every later step back: every backend,
// however finely it polls, takes the same steps in the same time.
#pragma once
#include <cstdint>

namespace platform {

struct RepeatBeat {
  uint32_t period_ms = 0;
  uint32_t due_ms = 0;  // time since the press at which the next step is due
  bool resumed = false;

  RepeatBeat(uint32_t delay_ms, uint32_t period) : period_ms(period), due_ms(delay_ms) {}

  bool Due(uint32_t elapsed_ms) const { return elapsed_ms >= due_ms; }
  // A step that was due could not be taken (the pointer left the button). When it comes back the
  // step is taken at once and the beat starts again from there, rather than catching up on the
  // steps it missed.
  void Missed() { resumed = true; }
  void Stepped(uint32_t elapsed_ms) {
    due_ms = (resumed ? elapsed_ms : due_ms) + period_ms;
    resumed = false;
  }
};

}  // namespace platform
