// The pacing of a fast machine, shared by every backend: when a poll presents the picture and how
// long it then sleeps, when the program counts as waiting for input, and when keyboard input may
// reach the machine. Pure: the backend passes the time and what it saw, and carries out the
// answer; nothing here reads a clock, sleeps or draws, and only MachinePicture reads the machine.
#pragma once
#include <cstdint>

namespace platform {

constexpr uint32_t kFrameMs = 16;         // at most ~60 presents a second
constexpr uint32_t kIdleSleepMs = 1;      // a poll that may be a check, or one watching the clock
constexpr uint32_t kStalledInputMs = 50;  // a stroke nobody reads: stop spinning on it
// A click is handled in a few checks of the mouse and the keys after its press is read, a drag
// in a few more after its release. When the release came with the press (a touchpad's tap, a
// finger's), or once it has come, nothing is held meanwhile: that long after such a press was
// found unread or the button was let go, empty polls are still the handling's checks.
constexpr uint32_t kClickSettleMs = 100;

// What differs between backends.
struct PacingSettings {
  // The longest sleep of a program waiting for input; input ends it at once. Nothing the program
  // needs comes due in it: a long one costs nothing and keeps the backend's own bookkeeping
  // (closing a silent sound device, say) going.
  uint32_t deep_idle_sleep_ms = 0;
  uint32_t stalled_sleep_ms = 0;  // pause of a poll while the program leaves input unread
  // A delay presents a changed picture as it starts (each animation step is shown), rather
  // than when its frame is due.
  bool delay_presents_at_once = false;
};
inline constexpr PacingSettings kDesktopPacing{1000, 1, true};
// In the browser every sleep is a timer that the page's events cut short (and browsers stretch
// short ones to ~4 ms); the canvas reaches the screen with the browser's next frame anyway, so a
// delay presents no more often than frames come: a delay whose frame falls due before it ends
// presents as it starts, for that frame (the program draws nothing meanwhile), and sleeps once.
inline constexpr PacingSettings kBrowserPacing{1000, 0, false};

// What the screen shows: the version of display memory and the pointer.
struct PictureState {
  uint64_t version = 0;
  bool pointer = false;
  uint16_t x = 0, y = 0;
};

// The one reader of the machine here: its display memory's version and its pointer now.
PictureState MachinePicture();

// What a present has to bring up to date.
enum class Show : uint8_t {
  Nothing,  // the screen already shows the picture
  Pointer,  // only the pointer moved, appeared or vanished
  Page,     // display memory changed or the window lost its pixels
};

// What a poll does after delivering input.
enum class Pause : uint8_t {
  None,  // returns at once: the program has work
  // Sleeps until `until_ms` whatever arrives: the program leaves input unread, which would end
  // a sleep until input at once.
  Brief,
  UntilInput,  // sleeps until input arrives or `until_ms`, whichever comes first
};

struct PollFacts {
  uint64_t now_ms = 0;
  bool delivered = false;     // input reached the machine during this poll
  bool pending = false;       // a stroke or a left press the program has not read yet
  bool left_held = false;     // the left button is down
  bool click_unread = false;  // a left press is unread and its button already up again
  // The program read the clock since the previous poll (it waits for a time: a double click's
  // window, say), or the backend needs polls meanwhile (a tone to keep fed).
  bool timed = false;
  PictureState picture;
};

struct PollPlan {
  Show show = Show::Nothing;  // present this now (the pacer counts it as presented)
  Pause pause = Pause::None;
  // When a pause ends at the latest: the next thing due (a frame for a changed picture, a
  // check's short wait, a clock the program watches), else the backend's longest sleep.
  uint64_t until_ms = 0;
};

// One empty poll may be a check (draining the keyboard, say); a second one in a row is a wait.
class WaitDetector {
 public:
  // A poll that found nothing to do; true when it is the program waiting for input.
  bool EmptyPoll() { return ++empty_polls_ >= 2; }
  // Input arrived, is pending or time passed on a delay: the count starts again.
  void Reset() { empty_polls_ = 0; }
  bool Waiting() const { return empty_polls_ >= 2; }

 private:
  uint32_t empty_polls_ = 0;
};

// Keyboard events wait while a stroke is unread, so that the program reads each key with the
// modifiers that were down with it; everything else goes on.
enum class InputClass : uint8_t { Keyboard, Other };
constexpr bool AdmitsInput(InputClass input, bool stroke_unread) {
  return input != InputClass::Keyboard || !stroke_unread;
}

// The present-or-sleep decisions of one backend, with the bookkeeping of what was presented.
class Pacer {
 public:
  explicit Pacer(const PacingSettings& settings) : settings_(settings) {}

  // Each call that returns something other than Show::Nothing counts the picture as presented
  // at that time: the backend presents it.
  PollPlan Poll(const PollFacts& facts);
  // A delay begins at now_ms and ends at deadline_ms.
  Show DelayStarts(uint64_t now_ms, uint64_t deadline_ms, const PictureState& picture);
  // A step of a delay's loop, after its input was delivered.
  Show DelayStep(uint64_t now_ms, const PictureState& picture);
  // How long the step of a delay ending at deadline_ms may sleep (input ends it sooner): to the
  // deadline, or to the next frame where the delay presents when frames are due and the picture
  // changed.
  uint64_t DelaySleepUntil(uint64_t now_ms, uint64_t deadline_ms,
                           const PictureState& picture) const;

  // The backend queued input the program has not been offered yet.
  void InputQueued();
  // The screen lost its pixels (exposed, resized, shown again): the next present redraws it.
  void Invalidate() { dirty_ = true; }

  Show Change(const PictureState& picture) const;
  // The program waits for input with its picture shown, past a click's handling. A loop that
  // redraws the same outline while it waits changes display memory, not pixels: what was
  // presented while waiting is the picture.
  bool Settled(const PictureState& picture) const;

 private:
  Show Record(uint64_t now_ms, const PictureState& picture, Show show);

  PacingSettings settings_;
  PictureState shown_;
  bool dirty_ = false;    // the screen lost its pixels
  bool respond_ = false;  // input was delivered: present its effect at once
  uint64_t last_present_ms_ = 0;
  bool pending_seen_ = false;  // unread input was pending at the previous poll too
  uint64_t pending_since_ms_ = 0;
  WaitDetector waits_;
  bool presented_while_waiting_ = false;
  bool click_seen_ = false;  // an unread click or a release was seen, last at click_seen_ms_
  uint64_t click_seen_ms_ = 0;
  bool left_was_held_ = false;  // at the previous poll
  bool clicking_ = false;       // the last poll was in a click's handling: not settled
};

}  // namespace platform
