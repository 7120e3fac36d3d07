#include "platform/pacing.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/mouse_driver.h"

namespace platform {
namespace {

// A clock that went back counts as no time passed.
uint64_t Elapsed(uint64_t now_ms, uint64_t since_ms) {
  return now_ms >= since_ms ? now_ms - since_ms : 0;
}

}  // namespace

PictureState MachinePicture() {
  return PictureState{Display.version, MousePointerShown(), Mouse.x, Mouse.y};
}

Show Pacer::Change(const PictureState& picture) const {
  if (dirty_ || picture.version != shown_.version) return Show::Page;
  if (picture.pointer != shown_.pointer) return Show::Pointer;
  if (picture.pointer && (picture.x != shown_.x || picture.y != shown_.y)) return Show::Pointer;
  return Show::Nothing;
}

Show Pacer::Record(uint64_t now_ms, const PictureState& picture, Show show) {
  if (show == Show::Nothing) return show;
  shown_ = picture;
  dirty_ = false;
  last_present_ms_ = now_ms;
  return show;
}

PollPlan Pacer::Poll(const PollFacts& facts) {
  const uint64_t now = facts.now_ms;
  const bool waiting = !facts.delivered && !facts.pending;
  const bool frame_due = Elapsed(now, last_present_ms_) >= kFrameMs;
  if (facts.click_unread || (left_was_held_ && !facts.left_held)) {
    click_seen_ = true;
    click_seen_ms_ = now;
  }
  left_was_held_ = facts.left_held;
  const bool clicking = click_seen_ && Elapsed(now, click_seen_ms_) < kClickSettleMs;
  clicking_ = clicking;
  PollPlan plan;
  if (facts.delivered) {
    // The program has not seen this input yet: its effect is presented when it waits again.
    respond_ = true;
  } else if (waiting) {
    if (respond_ || frame_due) plan.show = Record(now, facts.picture, Change(facts.picture));
    if (plan.show != Show::Nothing) presented_while_waiting_ = true;
    respond_ = false;
  } else if (frame_due) {
    plan.show = Record(now, facts.picture, Change(facts.picture));
  }
  if (!waiting) {
    waits_.Reset();
    presented_while_waiting_ = false;
    if (!facts.pending) return plan;
    if (!pending_seen_) pending_since_ms_ = now;
    pending_seen_ = true;
    if (Elapsed(now, pending_since_ms_) < kStalledInputMs) return plan;
    // A stroke the program does not read (it is in a mouse loop, say).
    plan.pause = Pause::Brief;
    plan.until_ms = now + settings_.stalled_sleep_ms;
    return plan;
  }
  pending_seen_ = false;
  // A loop may look at the mouse and then at the keys before it goes on with its work (a drag
  // ending on a release does): the poll that finds a wait takes one more short look, and only a
  // program still waiting at the next poll sleeps until input or its frame.
  const bool looked_again = waits_.Waiting();
  const bool waits_for_input = waits_.EmptyPoll();
  plan.pause = Pause::UntilInput;
  // A check comes back at once; a held button may be stepping a scroll bar on a timer; a program
  // that reads the clock waits for a time only it knows: poll finely meanwhile. So does a click
  // or a drag just let go, still being handled, once its picture is shown.
  if (!waits_for_input || !looked_again || facts.left_held || facts.timed) {
    plan.until_ms = now + kIdleSleepMs;
  } else if (Change(facts.picture) != Show::Nothing) {
    // A change that waits for its frame (no later than a frame from now, should the clock have
    // gone back).
    plan.until_ms = std::min(last_present_ms_, now) + kFrameMs;
  } else if (clicking) {
    plan.until_ms = now + kIdleSleepMs;
  } else {
    plan.until_ms = now + settings_.deep_idle_sleep_ms;
  }
  return plan;
}

Show Pacer::DelayStarts(uint64_t now_ms, uint64_t deadline_ms, const PictureState& picture) {
  InputQueued();  // time passes: the next empty poll is a check again
  if (settings_.delay_presents_at_once) return Record(now_ms, picture, Change(picture));
  const Show show = Change(picture);
  // Display memory stands still until the delay ends: the picture of a frame falling due in it
  // is this one. Counted at that frame's time, so presents stay a frame apart.
  const uint64_t frame = std::max(now_ms, last_present_ms_ + kFrameMs);
  if (show == Show::Nothing || frame > deadline_ms) return Show::Nothing;
  Record(frame, picture, show);
  return show;
}

Show Pacer::DelayStep(uint64_t now_ms, const PictureState& picture) {
  if (settings_.delay_presents_at_once || Elapsed(now_ms, last_present_ms_) < kFrameMs) {
    return Show::Nothing;
  }
  return Record(now_ms, picture, Change(picture));
}

uint64_t Pacer::DelaySleepUntil(uint64_t now_ms, uint64_t deadline_ms,
                                const PictureState& picture) const {
  if (settings_.delay_presents_at_once || Change(picture) == Show::Nothing) return deadline_ms;
  const uint64_t frame = last_present_ms_ + kFrameMs;
  return frame > now_ms && frame < deadline_ms ? frame : deadline_ms;
}

void Pacer::InputQueued() {
  waits_.Reset();
  presented_while_waiting_ = false;
}

bool Pacer::Settled(const PictureState& picture) const {
  return waits_.Waiting() && !clicking_ &&
         (presented_while_waiting_ || Change(picture) == Show::Nothing);
}

}  // namespace platform
