#include "platform/pacing.h"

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
  last_activity_ms_ = now_ms;
  return show;
}

PollPlan Pacer::Poll(const PollFacts& facts) {
  const uint64_t now = facts.now_ms;
  const bool waiting = !facts.delivered && !facts.pending;
  const bool frame_due = Elapsed(now, last_present_ms_) >= kFrameMs;
  PollPlan plan;
  if (facts.delivered) {
    // The program has not seen this input yet: its effect is presented when it waits again.
    respond_ = true;
    last_activity_ms_ = now;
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
  waits_.EmptyPoll();
  // A held button may be stepping a scroll bar on a timer: keep polling finely meanwhile.
  const bool quiet = Elapsed(now, last_activity_ms_) >= kQuietSpellMs && !facts.left_held;
  plan.pause = Pause::UntilInput;
  plan.until_ms = now + (quiet ? settings_.deep_idle_sleep_ms : kIdleSleepMs);
  return plan;
}

Show Pacer::DelayStarts(uint64_t now_ms, const PictureState& picture) {
  InputQueued();  // time passes: the next empty poll is a check again
  if (!settings_.delay_presents_at_once) return Show::Nothing;
  return Record(now_ms, picture, Change(picture));
}

Show Pacer::DelayStep(uint64_t now_ms, const PictureState& picture) {
  if (settings_.delay_presents_at_once || Elapsed(now_ms, last_present_ms_) < kFrameMs) {
    return Show::Nothing;
  }
  return Record(now_ms, picture, Change(picture));
}

void Pacer::InputQueued() {
  waits_.Reset();
  presented_while_waiting_ = false;
}

bool Pacer::Settled(const PictureState& picture) const {
  return waits_.Waiting() && (presented_while_waiting_ || Change(picture) == Show::Nothing);
}

}  // namespace platform
