// The browser backend: the visible page drawn into a canvas, DOM events turned into the
// machine's own input, the speaker through Web Audio, and the pacing of a fast machine. Every
// page script callback only queues an event here; the poll delivers them.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/web/web_keys.h"

namespace webhost {

struct WebEvent {
  enum class Kind { KeyDown, KeyUp, Pointer, Wheel, ScrollLockToggle };
  Kind kind = Kind::KeyDown;
  std::string code;  // KeyboardEvent.code
  std::string key;   // KeyboardEvent.key
  uint8_t mods = 0;
  bool repeat = false;
  int x = 0, y = 0;  // page pixels
  uint16_t buttons = 0;
  double delta_y = 0;  // Wheel: WheelEvent.deltaY and deltaMode
  int delta_mode = 0;
};

class WebHost : public platform::Host {
 public:
  void Queue(WebEvent event);

  void Poll() override;
  void Wait(uint32_t ms) override;
  uint32_t MillisecondsSinceMidnight() override;
  void Tone(uint32_t hz) override;
  void Silence() override;
  void GraphicsMode(bool on) override;

  // The game waits for input with nothing queued or pending and its picture is on the canvas.
  bool Settled() const;

 private:
  bool PumpEvents();  // true when input reached the machine
  bool HandleEvent(const WebEvent& event);
  bool PictureChanged() const;
  void Present();
  void ShowStatus();

  std::deque<WebEvent> queue_;
  std::vector<uint8_t> rgba_;

  bool graphics_ = false;
  bool respond_ = false;
  uint32_t idle_polls_ = 0;      // polls in a row that found nothing to do
  bool idle_presented_ = false;  // a picture was presented during those polls
  uint64_t presented_version_ = ~0ull;
  bool presented_pointer_ = false;
  uint16_t presented_x_ = 0, presented_y_ = 0;
  double last_present_ms_ = 0;
  double last_activity_ms_ = 0;
  double pending_since_ms_ = 0;

  uint8_t flags_ = 0;
  bool scroll_lock_ = false;
  ShiftKeys shifts_;
  uint16_t buttons_ = 0;
  double wheel_remainder_ = 0;  // touchpad deltas short of a notch
  uint32_t tone_hz_ = 0;
  int shown_scroll_lock_ = -1;
  int64_t shown_game_ = -1;
};

}  // namespace webhost
