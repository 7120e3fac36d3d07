#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/page_image.h"

// The page's side (see page.html): drawing, pointer, sound, status and the clock.
EM_JS(void, fishery_js_present, (const uint8_t* rgba, int pointer, int x, int y), {
  Fishery.present(rgba ? HEAPU8.subarray(rgba, rgba + 640 * 350 * 4) : null, pointer, x, y);
});
EM_JS(void, fishery_js_tone, (int hz), { Fishery.tone(hz); });
EM_JS(void, fishery_js_status, (int scroll_lock, int game), { Fishery.status(scroll_lock, game); });
EM_JS(void, fishery_js_graphics, (int on), { Fishery.graphics(on); });
EM_JS(double, fishery_js_now, (), { return performance.now(); });
// Sleeps until the time is up or the page queues an event, whichever comes first.
EM_ASYNC_JS(void, fishery_js_sleep, (int ms), { await Fishery.sleep(ms); });
EM_JS(double, fishery_js_ms_since_midnight, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});

namespace webhost {
namespace {

constexpr double kFrameMs = 16;        // at most ~60 presents a second
constexpr int kIdleSleepMs = 1;        // idle poll right after activity (browsers make it ~4)
constexpr int kDeepIdleSleepMs = 100;  // idle poll after a quiet spell; input wakes it at once
constexpr double kQuietSpellMs = 250;
constexpr double kStalledKeyMs = 50;  // a stroke nobody reads: stop spinning on it

bool IsPointerEvent(const WebEvent& e) {
  return e.kind == WebEvent::Kind::Pointer || e.kind == WebEvent::Kind::Wheel;
}

}  // namespace

void WebHost::Queue(WebEvent event) {
  idle_polls_ = 0;
  idle_presented_ = false;
  queue_.push_back(std::move(event));
}

bool WebHost::PumpEvents() {
  // The flag byte belongs to the stroke waiting in the buffer until the game has read it.
  if (platform::KeyBufferEmpty()) platform::SetKeyboardFlags(flags_);
  bool delivered = false;
  // Keyboard events wait while a stroke is unread, so that the game reads each key with the
  // modifiers that were down with it; pointer events go on.
  for (auto it = queue_.begin(); it != queue_.end();) {
    const bool keyboard = !IsPointerEvent(*it);
    if (keyboard && !platform::KeyBufferEmpty()) {
      ++it;
      continue;
    }
    const WebEvent event = std::move(*it);
    it = queue_.erase(it);
    if (HandleEvent(event)) delivered = true;
    if (keyboard && !platform::KeyBufferEmpty()) {
      // Later keyboard events stay behind this stroke; only pointer events may pass.
      it = std::find_if(it, queue_.end(), IsPointerEvent);
    }
  }
  return delivered;
}

bool WebHost::HandleEvent(const WebEvent& event) {
  switch (event.kind) {
    case WebEvent::Kind::ScrollLockToggle:
      scroll_lock_ = !scroll_lock_;
      flags_ = static_cast<uint8_t>(scroll_lock_ ? flags_ | platform::kFlagScrollLock
                                                 : flags_ & ~platform::kFlagScrollLock);
      if (platform::KeyBufferEmpty()) platform::SetKeyboardFlags(flags_);
      return false;
    case WebEvent::Kind::KeyDown: {
      if (event.code == "ScrollLock" && !event.repeat) scroll_lock_ = !scroll_lock_;
      flags_ = FlagsForKeyEvent(event.code, true, event.mods, scroll_lock_, shifts_);
      if (platform::KeyBufferEmpty()) platform::SetKeyboardFlags(flags_);
      const std::vector<platform::BiosStroke> strokes =
          StrokesForKeyDown(event.code, event.key, event.mods, flags_);
      if (strokes.empty()) return false;
      platform::SetKeyboardFlags(flags_);
      for (const platform::BiosStroke& s : strokes) platform::PushKey(s.character, s.scan_code);
      return true;
    }
    case WebEvent::Kind::KeyUp:
      flags_ = FlagsForKeyEvent(event.code, false, event.mods, scroll_lock_, shifts_);
      if (platform::KeyBufferEmpty()) platform::SetKeyboardFlags(flags_);
      return false;
    case WebEvent::Kind::Pointer: {
      const bool pressed_or_released = event.buttons != buttons_;
      buttons_ = event.buttons;
      platform::MouseInput(event.x, event.y, buttons_);
      return pressed_or_released;
    }
    case WebEvent::Kind::Wheel: {
      const int turns = WheelTurns(event.delta_y, event.delta_mode, wheel_remainder_);
      platform::MouseWheelInput(turns);
      return turns != 0;
    }
  }
  return false;
}

bool WebHost::PictureChanged() const {
  if (platform::Display.version != presented_version_) return true;
  const bool shown = platform::MousePointerShown();
  if (shown != presented_pointer_) return true;
  return shown && (platform::Mouse.x != presented_x_ || platform::Mouse.y != presented_y_);
}

void WebHost::Present() {
  const double now = fishery_js_now();
  const bool picture = platform::Display.version != presented_version_;
  presented_version_ = platform::Display.version;
  presented_pointer_ = platform::MousePointerShown();
  presented_x_ = platform::Mouse.x;
  presented_y_ = platform::Mouse.y;
  last_present_ms_ = now;
  last_activity_ms_ = now;
  if (!graphics_) return;
  if (picture) {
    // Straight into the canvas's byte order (R, G, B, A; WebAssembly is little-endian).
    platform::PictureColors colors;
    for (int i = 0; i < 16; ++i) {
      const uint32_t rgb = platform::EgaColorRgb(platform::Display.palette[i]);
      colors.palette[i] =
          0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    }
    rgba_.resize(static_cast<size_t>(platform::kScreenWidth) * platform::kScreenHeight * 4);
    platform::RenderVisiblePageScaled(rgba_.data(), platform::kScreenWidth * 4, 1, 1, colors, false,
                                      0, 0);
  }
  // The pointer goes on its own layer over the canvas, so the canvas holds the page alone.
  fishery_js_present(picture ? rgba_.data() : nullptr, presented_pointer_ ? 1 : 0, presented_x_,
                     presented_y_);
}

void WebHost::ShowStatus() {
  const int lock = scroll_lock_ ? 1 : 0;
  const auto game = static_cast<int64_t>(platform::GameNumber());
  if (lock == shown_scroll_lock_ && game == shown_game_) return;
  shown_scroll_lock_ = lock;
  shown_game_ = game;
  fishery_js_status(lock, static_cast<int>(game));
}

void WebHost::Poll() {
  const bool delivered = PumpEvents();
  ShowStatus();
  const double now = fishery_js_now();
  const bool pending = !platform::KeyBufferEmpty() || platform::MousePressPending();
  const bool waiting = !delivered && !pending && queue_.empty();
  const bool frame_due = now - last_present_ms_ >= kFrameMs;
  if (delivered) {
    // The program has not seen this input yet: its effect is presented when it waits again.
    respond_ = true;
    last_activity_ms_ = now;
  } else if (waiting) {
    if (PictureChanged() && (respond_ || frame_due)) {
      Present();
      idle_presented_ = true;
    }
    respond_ = false;
  } else if (frame_due && PictureChanged()) {
    Present();
  }
  if (!waiting) {
    idle_polls_ = 0;
    idle_presented_ = false;
    if (!pending) return;
    if (pending_since_ms_ == 0) pending_since_ms_ = now;
    if (now - pending_since_ms_ < kStalledKeyMs) return;
    fishery_js_sleep(0);  // a stroke the game does not read (it is in a mouse loop, say)
    return;
  }
  pending_since_ms_ = 0;
  ++idle_polls_;
  // A held button may be stepping a scroll bar on a timer: keep polling finely meanwhile.
  const bool quiet = now - last_activity_ms_ >= kQuietSpellMs && (platform::Mouse.buttons & 1) == 0;
  fishery_js_sleep(quiet ? kDeepIdleSleepMs : kIdleSleepMs);
}

void WebHost::Wait(uint32_t ms) {
  idle_polls_ = 0;
  idle_presented_ = false;
  const double deadline = fishery_js_now() + ms;
  for (;;) {
    if (PumpEvents()) last_activity_ms_ = fishery_js_now();
    const double now = fishery_js_now();
    // Each animation step is shown, as far as the rate of presents allows.
    if (now - last_present_ms_ >= kFrameMs && PictureChanged()) Present();
    if (now >= deadline) break;
    fishery_js_sleep(static_cast<int>(std::min<double>(deadline - now, 5)));
  }
}

uint32_t WebHost::MillisecondsSinceMidnight() {
  const double ms = fishery_js_ms_since_midnight();
  if (!(ms >= 0)) return 0;
  return static_cast<uint32_t>(ms) % 86400000u;
}

void WebHost::Tone(uint32_t hz) {
  if (hz == 0) {
    Silence();
    return;
  }
  hz = std::clamp<uint32_t>(hz, 20, 20000);
  if (hz == tone_hz_) return;
  tone_hz_ = hz;
  fishery_js_tone(static_cast<int>(hz));
}

void WebHost::Silence() {
  if (tone_hz_ == 0) return;
  tone_hz_ = 0;
  fishery_js_tone(0);
}

void WebHost::GraphicsMode(bool on) {
  graphics_ = on;
  presented_version_ = ~0ull;
  fishery_js_graphics(on ? 1 : 0);
}

bool WebHost::Settled() const {
  // One empty poll may be a check (draining the keyboard, say); a second one in a row is a wait.
  // A loop that redraws the same outline while it waits changes display memory, not pixels:
  // what was presented while waiting is the picture.
  return idle_polls_ >= 2 && queue_.empty() && (idle_presented_ || !PictureChanged());
}

}  // namespace webhost

// The page's wheel handler (page.html); only queues, as every page callback does. The host is the
// one the page's game runs under, none before it starts or after it ends.
extern "C" EMSCRIPTEN_KEEPALIVE void fishery_wheel(double delta_y, int delta_mode) {
  auto* host = dynamic_cast<webhost::WebHost*>(&platform::CurrentHost());
  if (host == nullptr) return;
  webhost::WebEvent event;
  event.kind = webhost::WebEvent::Kind::Wheel;
  event.delta_y = delta_y;
  event.delta_mode = delta_mode;
  host->Queue(std::move(event));
}
