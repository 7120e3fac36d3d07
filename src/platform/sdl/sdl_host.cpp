#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/keyboard.h"
#include "platform/local_time.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_session.h"

namespace sdlhost {
namespace {

// While a stroke is unread its keyboard events stay queued and would end SDL's wait for an
// event at once: a delay sleeps in short pieces instead.
constexpr uint32_t kHeldKeysSliceMs = 2;
// A sounding tone has 100 ms queued ahead; it is topped up well before that runs out.
constexpr uint32_t kToneFeedMs = 20;

uint64_t Ticks() {
  return SDL_GetTicks64();
}

}  // namespace

SdlHost::~SdlHost() {
  Close();
}

bool SdlHost::Open(std::string& error) {
  CatchEndSignals();
  RemoveStaleTemporaries(settings_path_);
  if (!window_.Open(settings_path_, error)) return false;
  speaker_.Open();
  return true;
}

StartChoice SdlHost::ShowStartPage(StartForm& form, const std::vector<uint8_t>& font) {
  RunStartPage(window_, form, font);
  pacer_.Invalidate();  // the game's first picture replaces the page's
  return form.choice();
}

void SdlHost::Close() {
  speaker_.Close();
  window_.Close();
}

bool SdlHost::Pump() {
  const Delivery delivery = input_.Pump(window_);
  if (delivery.command) notice_.InputDelivered();
  if (delivery.repaint) pacer_.Invalidate();
  return delivery.input;
}

void SdlHost::Present(const platform::PictureState& picture) {
  if (!graphics_) return;
  if (window_.Present(PointerAt{picture.pointer, picture.x, picture.y})) ++presents_;
}

void SdlHost::Poll() {
  if (EndSignalled()) platform::EndProgram(0);
  // The game's number is known once the start-up has seeded the draws (or asked for at once).
  window_.ShowGame(platform::GameNumber());
  const bool delivered = Pump();
  if (notice_.Update(Ticks())) ShowNotice();
  speaker_.Feed();
  platform::PollFacts facts;
  facts.now_ms = Ticks();
  facts.delivered = delivered;
  facts.pending = !platform::KeyBufferEmpty() || platform::MousePressPending();
  facts.left_held = (platform::Mouse.buttons & platform::kMouseLeft) != 0;
  facts.click_unread = !facts.left_held && platform::MousePressPending();
  facts.timed = platform::TakeClockRead() || speaker_.sounding();
  facts.picture = platform::MachinePicture();
  const platform::PollPlan plan = pacer_.Poll(facts);
  if (plan.show != platform::Show::Nothing) Present(facts.picture);
  if (plan.pause == platform::Pause::None) return;
  const auto sleep_ms = static_cast<uint32_t>(plan.until_ms - facts.now_ms);
  if (plan.pause == platform::Pause::Brief) {
    SDL_Delay(sleep_ms);
  } else {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(sleep_ms));
  }
}

void SdlHost::Wait(uint32_t ms) {
  // The delay counts from the call, so that the present's own time is part of it.
  const uint64_t hz = SDL_GetPerformanceFrequency();
  const uint64_t deadline = SDL_GetPerformanceCounter() + hz * ms / 1000;
  platform::PictureState picture = platform::MachinePicture();
  const uint64_t start_ms = Ticks();
  if (pacer_.DelayStarts(start_ms, start_ms + ms, picture) != platform::Show::Nothing) {
    Present(picture);
  }
  for (;;) {
    Pump();
    if (EndSignalled()) platform::EndProgram(0);
    speaker_.Feed();
    picture = platform::MachinePicture();
    if (pacer_.DelayStep(Ticks(), picture) != platform::Show::Nothing) Present(picture);
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) break;
    // Whole milliseconds are slept, until input or the end; the last fraction of one in one
    // precise sleep, unwoken by input (pumping the window's events for it, call after call,
    // cost more than the frame). A tone is fed at least every half of what is queued ahead.
    const uint64_t left_ms = (deadline - now) * 1000 / hz;
    if (left_ms == 0) {
      std::this_thread::sleep_for(std::chrono::nanoseconds((deadline - now) * 1000000000 / hz));
      continue;
    }
    const auto sleep = static_cast<uint32_t>(
        std::min<uint64_t>(left_ms, speaker_.sounding() ? kToneFeedMs : left_ms));
    if (platform::KeyBufferEmpty()) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(sleep));
    } else {
      SDL_Delay(std::min(sleep, kHeldKeysSliceMs));
    }
  }
}

uint32_t SdlHost::MillisecondsSinceMidnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const int64_t now_s = static_cast<int64_t>(ts.tv_sec);
  const int64_t hour = now_s / 3600;
  if (hour != utc_offset_hour_) {
    // The local offset only moves on whole hours; take it again once an hour.
    utc_offset_s_ = platform::UtcOffsetSeconds(now_s);
    utc_offset_hour_ = hour;
  }
  const int64_t local_ms = (now_s + utc_offset_s_) * 1000 + ts.tv_nsec / 1000000;
  const int64_t day_ms = 86400000;
  return static_cast<uint32_t>(((local_ms % day_ms) + day_ms) % day_ms);
}

void SdlHost::Tone(uint32_t hz) {
  speaker_.Tone(hz);
}

void SdlHost::Silence() {
  speaker_.Tone(0);
}

void SdlHost::TellPlayer(std::string_view utf8) {
  notice_.Tell(utf8, Ticks());
  if (notice_.Update(Ticks())) ShowNotice();
}

void SdlHost::ShowNotice() {
  window_.ShowNotice(notice_.text());
  pacer_.Invalidate();  // the line under the picture is drawn with it
}

void SdlHost::GraphicsMode(bool on) {
  graphics_ = on;
  if (window_.Show(on)) pacer_.Invalidate();
}

}  // namespace sdlhost
