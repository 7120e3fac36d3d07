// The browser backend: the visible page drawn into a canvas, DOM events turned into the
// machine's own input, the speaker through Web Audio, paced by the shared policy
// (platform/pacing.h). Every page script callback only queues an event here; the poll delivers
// them.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/notice_line.h"
#include "platform/pacing.h"
#include "platform/page_image.h"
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
  WebHost() { pacer_.Invalidate(); }  // the canvas shows nothing yet
  void Queue(WebEvent event);

  void Poll() override;
  void Wait(uint32_t ms) override;
  uint32_t MillisecondsSinceMidnight() override;
  void Tone(uint32_t hz) override;
  void Silence() override;
  void GraphicsMode(bool on) override;
  // In the page's line under the canvas, which screen readers read out (aria-live).
  void TellPlayer(std::string_view utf8) override;

  // The game waits for input with nothing queued or pending and its picture is on the canvas.
  bool Settled() const;

 private:
  bool PumpEvents();  // true when input reached the machine
  // True when input reached the machine; command: it was a key, a button press or a wheel turn.
  bool HandleEvent(const WebEvent& event, bool& command);
  void ShowNotice(uint64_t now_ms);
  void Present(platform::Show show, const platform::PictureState& picture);
  void ShowStatus();

  std::deque<WebEvent> queue_;
  std::vector<uint32_t> rgba_;     // the canvas's pixels, R, G, B, A in memory
  platform::PageChanges changes_;  // the rows the canvas shows already

  bool graphics_ = false;
  platform::Pacer pacer_{platform::kBrowserPacing};
  platform::NoticeLine notice_;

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
