#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/bios_keys.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/page_image.h"
#include "platform/speaker.h"

// The page's side (see page.html): drawing, pointer, sound, status and the clock.
// Rows [first, end) of the picture are new (none when first == end).
EM_JS(void, fishery_js_present,
      (const uint8_t* rgba, int first, int end, int pointer, int x, int y), {
        Fishery.present(first < end ? HEAPU8.subarray(rgba, rgba + 640 * 350 * 4) : null, pointer,
                        x, y, first, end);
      });
EM_JS(void, fishery_js_tone, (int hz), { Fishery.tone(hz); });
EM_JS(void, fishery_js_status, (int scroll_lock, int game), { Fishery.status(scroll_lock, game); });
EM_JS(void, fishery_js_graphics, (int on), { Fishery.graphics(on); });
EM_JS(void, fishery_js_notice, (const char* utf8), { Fishery.notice(UTF8ToString(utf8)); });
EM_JS(double, fishery_js_now, (), { return performance.now(); });
// Sleeps until the time is up or the page queues an event, whichever comes first.
EM_ASYNC_JS(void, fishery_js_sleep, (int ms), { await Fishery.sleep(ms); });
EM_JS(double, fishery_js_ms_since_midnight, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});

namespace webhost {
namespace {

// The page's clock in whole milliseconds, as the pacing counts.
uint64_t NowMs(double now) {
  return now > 0 ? static_cast<uint64_t>(now) : 0;
}
uint64_t NowMs() {
  return NowMs(fishery_js_now());
}

}  // namespace

namespace {

// Wheel turns travel with the pointer: neither waits behind an unread stroke.
bool IsPointerEvent(const WebEvent& e) {
  return e.kind == WebEvent::Kind::Pointer || e.kind == WebEvent::Kind::Wheel;
}

}  // namespace

void WebHost::Queue(WebEvent event) {
  pacer_.InputQueued();
  queue_.push_back(std::move(event));
}

bool WebHost::PumpEvents() {
  platform::OfferKeyboardFlags(flags_);
  bool delivered = false;
  bool command = false;
  for (auto it = queue_.begin(); it != queue_.end();) {
    const platform::InputClass input =
        IsPointerEvent(*it) ? platform::InputClass::Other : platform::InputClass::Keyboard;
    if (!platform::AdmitsInput(input, !platform::KeyBufferEmpty())) {
      ++it;
      continue;
    }
    const WebEvent event = std::move(*it);
    it = queue_.erase(it);
    if (HandleEvent(event, command)) delivered = true;
  }
  if (command) notice_.InputDelivered();
  return delivered;
}

bool WebHost::HandleEvent(const WebEvent& event, bool& command) {
  switch (event.kind) {
    case WebEvent::Kind::ScrollLockToggle:
      scroll_lock_ = !scroll_lock_;
      flags_ = static_cast<uint8_t>(scroll_lock_ ? flags_ | platform::kFlagScrollLock
                                                 : flags_ & ~platform::kFlagScrollLock);
      platform::OfferKeyboardFlags(flags_);
      return false;
    case WebEvent::Kind::KeyDown: {
      if (event.code == "ScrollLock" && !event.repeat) scroll_lock_ = !scroll_lock_;
      flags_ = FlagsForKeyEvent(event.code, true, event.mods, scroll_lock_, shifts_);
      platform::OfferKeyboardFlags(flags_);
      const std::vector<platform::BiosStroke> strokes =
          StrokesForKeyDown(event.code, event.key, event.mods, flags_);
      platform::PushStrokes(strokes, flags_);
      if (!strokes.empty()) command = true;
      return !strokes.empty();
    }
    case WebEvent::Kind::KeyUp:
      flags_ = FlagsForKeyEvent(event.code, false, event.mods, scroll_lock_, shifts_);
      platform::OfferKeyboardFlags(flags_);
      return false;
    case WebEvent::Kind::Pointer: {
      const bool pressed_or_released = event.buttons != buttons_;
      if ((event.buttons & ~buttons_) != 0) command = true;
      buttons_ = event.buttons;
      platform::MouseInput(event.x, event.y, buttons_);
      return pressed_or_released;
    }
    case WebEvent::Kind::Wheel: {
      const int turns = WheelTurns(event.delta_y, event.delta_mode, wheel_remainder_);
      platform::MouseWheelInput(turns);
      if (turns != 0) command = true;
      return turns != 0;
    }
  }
  return false;
}

void WebHost::Present(platform::Show show, const platform::PictureState& picture) {
  if (!graphics_) return;
  int first = 0, end = 0;
  if (show == platform::Show::Page) {
    changes_.Take(first, end);
    // Straight into the canvas's byte order (R, G, B, A; WebAssembly is little-endian).
    uint32_t palette[16] = {};
    for (int i = 0; i < 16; ++i) {
      const uint32_t rgb = platform::EgaColorRgb(platform::Display.palette[i]);
      palette[i] = 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    }
    rgba_.resize(static_cast<size_t>(platform::kScreenWidth) * platform::kScreenHeight);
    platform::RenderVisibleRows(rgba_.data(), first, end, palette);
  }
  // The pointer goes on its own layer over the canvas, so the canvas holds the page alone.
  fishery_js_present(reinterpret_cast<const uint8_t*>(rgba_.data()), first, end,
                     picture.pointer ? 1 : 0, picture.x, picture.y);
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
  platform::PollFacts facts;
  facts.now_ms = NowMs();
  ShowNotice(facts.now_ms);
  facts.delivered = delivered;
  facts.pending = !platform::KeyBufferEmpty() || platform::MousePressPending();
  facts.left_held = (platform::Mouse.buttons & platform::kMouseLeft) != 0;
  facts.click_unread = !facts.left_held && platform::MousePressPending();
  facts.timed = platform::TakeClockRead();
  facts.picture = platform::MachinePicture();
  const platform::PollPlan plan = pacer_.Poll(facts);
  if (plan.show != platform::Show::Nothing) Present(plan.show, facts.picture);
  // The page's sleep ends early when it queues an event, whichever pause this is.
  if (plan.pause != platform::Pause::None) {
    fishery_js_sleep(static_cast<int>(plan.until_ms - facts.now_ms));
  }
}

void WebHost::Wait(uint32_t ms) {
  double now = fishery_js_now();
  const double deadline = now + ms;
  // The pacing's whole milliseconds, the end rounded up; sleeps are rounded up too, so that the
  // one that reaches the end ends the delay, with no short one after it.
  const auto deadline_ms = static_cast<uint64_t>(std::ceil(std::max(deadline, 0.0)));
  platform::PictureState picture = platform::MachinePicture();
  platform::Show show = pacer_.DelayStarts(NowMs(now), deadline_ms, picture);
  if (show != platform::Show::Nothing) Present(show, picture);
  for (;;) {
    PumpEvents();
    now = fishery_js_now();
    const uint64_t now_ms = NowMs(now);
    picture = platform::MachinePicture();
    show = pacer_.DelayStep(now_ms, picture);
    if (show != platform::Show::Nothing) Present(show, picture);
    if (now >= deadline) break;
    // Until the end, or the frame a changed picture waits for; the page's events end it sooner.
    const uint64_t until = pacer_.DelaySleepUntil(now_ms, deadline_ms, picture);
    const double end = until >= deadline_ms ? deadline : static_cast<double>(until);
    fishery_js_sleep(static_cast<int>(std::ceil(end - now)));
  }
}

uint32_t WebHost::MillisecondsSinceMidnight() {
  const double ms = fishery_js_ms_since_midnight();
  if (!(ms >= 0)) return 0;
  return static_cast<uint32_t>(ms) % 86400000u;
}

void WebHost::Tone(uint32_t hz) {
  hz = platform::AudibleTone(hz);
  if (hz == tone_hz_) return;
  tone_hz_ = hz;
  fishery_js_tone(static_cast<int>(hz));
}

void WebHost::Silence() {
  Tone(0);
}

void WebHost::TellPlayer(std::string_view utf8) {
  const uint64_t now_ms = NowMs();
  notice_.Tell(utf8, now_ms);
  ShowNotice(now_ms);
}

void WebHost::ShowNotice(uint64_t now_ms) {
  if (notice_.Update(now_ms)) fishery_js_notice(notice_.text().c_str());
}

void WebHost::GraphicsMode(bool on) {
  graphics_ = on;
  pacer_.Invalidate();
  changes_.Forget();
  fishery_js_graphics(on ? 1 : 0);
}

bool WebHost::Settled() const {
  return queue_.empty() && pacer_.Settled(platform::MachinePicture());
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
