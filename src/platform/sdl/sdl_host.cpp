#include "platform/sdl/sdl_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/sdl/sdl_picture.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_title.h"

namespace sdlhost {
namespace {

constexpr uint32_t kFrameMs = 16;          // at most ~60 presents a second
constexpr uint32_t kIdleSleepMs = 1;       // idle poll right after activity
constexpr uint32_t kDeepIdleSleepMs = 20;  // idle poll after a quiet spell; input still wakes it
constexpr uint32_t kQuietSpellMs = 250;
constexpr uint32_t kStalledKeyMs = 50;  // a stroke nobody reads: stop spinning on it
constexpr uint8_t kScanF9 = 0x43;
constexpr int kAudioRate = 44100;
constexpr int16_t kAudioAmplitude = 4000;
constexpr uint32_t kAudioAheadMs = 100;

uint64_t Ticks() {
  return SDL_GetTicks64();
}

// Sound libraries report a missing device on stderr; a desktop without sound is normal here.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, 2);
    if (null_fd >= 0) close(null_fd);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// OpenGL drawn by the processor rather than by a graphics card.
bool SoftwareOpenGl(const char* renderer) {
  const char* const kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"};
  for (const char* name : kSoftware) {
    if (std::strstr(renderer, name) != nullptr) return true;
  }
  return false;
}

// Whether a graphics card draws OpenGL here. Asked in a child process before SDL starts, so
// that a driver which turns out to draw in software (Mesa's is about 90 MB resident) is never
// loaded into the game itself. No answer within two seconds counts as no.
bool OpenGlAccelerated() {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    int code = 1;
    {
      const QuietStderr quiet;
      KeepNoShaderCache();  // a software driver found here is not used, and leaves nothing
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      SDL_Window* window = nullptr;
      if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      }
      SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
      using GetString = const unsigned char* (*)(unsigned);
      const auto get_string =
          context != nullptr ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))
                             : nullptr;
      constexpr unsigned kGlRenderer = 0x1F01;
      const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
      if (name != nullptr && !SoftwareOpenGl(reinterpret_cast<const char*>(name))) code = 0;
    }
    _exit(code);  // nothing of the parent's (buffers, exit hooks) runs twice
  }
  int status = 0;
  for (int waited_ms = 0;; waited_ms += 5) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    if (waited_ms >= 2000) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    usleep(5000);
  }
}

// Probing is for a real display; tests and the dummy drivers take the software renderer as is.
bool WantsProbe() {
  const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
  if (asked != nullptr && *asked != '\0') return false;
  const char* video = SDL_getenv("SDL_VIDEODRIVER");
  return video == nullptr ||
         (SDL_strcasecmp(video, "dummy") != 0 && SDL_strcasecmp(video, "offscreen") != 0 &&
          SDL_strcasecmp(video, "evdev") != 0);
}

}  // namespace

SdlHost::~SdlHost() {
  Close();
}

bool SdlHost::Open(std::string& error) {
  // SDL's own handlers would turn a signal into a close request, which asks first; ours end
  // the program at once.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  CatchEndSignals();
  RemoveStaleTemporaries(settings_path_);
  const bool gpu = WantsProbe() && OpenGlAccelerated();
  if (!gpu) KeepNoShaderCache();
  int init = 0;
  {
    const QuietStderr quiet;  // the probing of absent display servers talks on stderr
    init = SDL_Init(SDL_INIT_VIDEO);
  }
  if (init != 0) {
    error = SDL_GetError();
    return false;
  }
  video_ = true;
  // Without a display SDL falls back to drivers that show nothing; use them only on request.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string chosen = driver != nullptr ? driver : "";
  if ((chosen == "offscreen" || chosen == "dummy" || chosen == "evdev") &&
      SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    error = "no display (SDL found only its \"" + chosen + "\" video driver)";
    Close();
    return false;
  }
  SDL_Rect usable{};
  int w = 0, h = 0;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  InitialWindowSize(usable.w, usable.h, w, h);
  const sdlsettings::Placement place = sdlsettings::PlaceWindow(settings_path_, w, h, windowed_);
  fullscreen_pending_ = place.fullscreen;
  place_.Asked(place);
  window_ = SDL_CreateWindow(WindowTitle(scroll_lock_, titled_game_).c_str(), place.x, place.y,
                             place.w, place.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  SetWindowTitle(window_, WindowTitle(scroll_lock_, titled_game_));
  CreateRenderer(gpu);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    Close();
    return false;
  }

  std::vector<uint32_t> icon(static_cast<size_t>(kIconSize) * kIconSize, 0);
  DrawIcon(icon.data());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }
  SDL_StartTextInput();

  // Sound is optional: without a device the speaker is simply silent.
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the poll: nothing of ours runs on the audio thread
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    audio_rate_ = have.freq > 0 ? have.freq : kAudioRate;
    if (audio_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  last_activity_ms_ = Ticks();
  return true;
}

void SdlHost::Close() {
  if (audio_ != 0) {
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
  // Only a window that opened completely has settings worth keeping.
  if (renderer_ != nullptr) sdlsettings::SaveWindow(settings_path_, window_, windowed_);
  presenter_.Reset();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_) SDL_Quit();
  video_ = false;
}

void SdlHost::CreateRenderer(bool gpu) {
  // Without a graphics card SDL's software renderer draws straight into the window's own pixels,
  // which the X server shows through shared memory: cheaper here than Mesa's OpenGL, and no
  // OpenGL driver loaded. SDL_RENDER_DRIVER names another renderer.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool software_asked = asked != nullptr && SDL_strcasecmp(asked, "software") == 0;
  const bool other_asked = asked != nullptr && *asked != '\0' && !software_asked;
  if (gpu || other_asked) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) {
    // Without this SDL probes OpenGL itself to decide how to back the window's pixels.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
}

bool SdlHost::PumpEvents() {
  // The flag byte belongs to the stroke waiting in the buffer until the game has read it.
  if (platform::KeyBufferEmpty()) platform::SetKeyboardFlags(flags_);
  SDL_PumpEvents();
  bool delivered = false;
  SDL_Event event{};
  for (int guard = 0; guard < 512; ++guard) {
    int n = 0;
    if (platform::KeyBufferEmpty()) {
      n = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    } else {
      // Keyboard events wait while a stroke is unread, so that the game reads each key with
      // the modifiers that were down with it; everything else goes on.
      n = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_KEYDOWN - 1);
      if (n == 0) n = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_LASTEVENT);
    }
    if (n <= 0) break;
    if (HandleEvent(event)) delivered = true;
  }
  return delivered;
}

void SdlHost::PushStrokes(const std::vector<platform::BiosStroke>& strokes) {
  if (strokes.empty()) return;
  platform::SetKeyboardFlags(flags_);
  for (const platform::BiosStroke& s : strokes) platform::PushKey(s.character, s.scan_code);
}

bool SdlHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window asks as F9 does. A close already waiting unread is not repeated.
      if (platform::KeyBufferEmpty()) {
        platform::SetKeyboardFlags(0);  // read as plain F9 whatever modifiers are on
        platform::PushKey(0, kScanF9);
      }
      return true;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      if (k.scancode == SDL_SCANCODE_SCROLLLOCK && event.key.repeat == 0) {
        scroll_lock_ = !scroll_lock_;
        SetWindowTitle(window_, WindowTitle(scroll_lock_, titled_game_));
      }
      flags_ = FlagsForKeyEvent(k.mod, k.scancode, true, scroll_lock_);
      if (platform::KeyBufferEmpty()) platform::SetKeyboardFlags(flags_);
      if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) ToggleFullscreen();
        suppress_text_ = false;
        return false;
      }
      const std::vector<platform::BiosStroke> strokes = StrokesForKeyDown(k.sym, k.mod, flags_);
      suppress_text_ = !strokes.empty();
      PushStrokes(strokes);
      return !strokes.empty();
    }
    case SDL_KEYUP: {
      const SDL_Keysym& k = event.key.keysym;
      flags_ = FlagsForKeyEvent(k.mod, k.scancode, false, scroll_lock_);
      if (platform::KeyBufferEmpty()) platform::SetKeyboardFlags(flags_);
      return false;
    }
    case SDL_TEXTINPUT: {
      if (suppress_text_) {
        suppress_text_ = false;
        return false;
      }
      const std::vector<platform::BiosStroke> strokes = StrokesForText(event.text.text, flags_);
      PushStrokes(strokes);
      return !strokes.empty();
    }
    case SDL_MOUSEMOTION:
      UpdateDesktopCursor(event.motion.x, event.motion.y);
      MouseAt(event.motion.x, event.motion.y);
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = 0;
      if (event.button.button == SDL_BUTTON_LEFT)
        bit = 1;
      else if (event.button.button == SDL_BUTTON_RIGHT)
        bit = 2;
      else if (event.button.button == SDL_BUTTON_MIDDLE)
        bit = 4;
      if (bit == 0) return false;
      if (event.type == SDL_MOUSEBUTTONDOWN)
        buttons_ |= bit;
      else
        buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
      MouseAt(event.button.x, event.button.y);
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MOVED:
          place_.Moved(window_);
          break;
        case SDL_WINDOWEVENT_LEAVE:
          if (!desktop_cursor_shown_) SDL_ShowCursor(SDL_ENABLE);
          desktop_cursor_shown_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          dirty_ = true;
          break;
        default:
          break;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
      dirty_ = true;
      return false;
    case SDL_RENDER_DEVICE_RESET:
      presenter_.Reset();  // its texture went with the device
      dirty_ = true;
      return false;
    default:
      return false;
  }
}

void SdlHost::MouseAt(int wx, int wy) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  int px = 0, py = 0;
  WindowToPage(PictureRect(ww, wh), wx, wy, px, py);
  platform::MouseInput(px, py, buttons_);
}

void SdlHost::UpdateDesktopCursor(int wx, int wy) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Rect r = PictureRect(ww, wh);
  const bool over = wx >= r.x && wx < r.x + r.w && wy >= r.y && wy < r.y + r.h;
  // Over the picture the game's own pointer stands in for the desktop's.
  if (over == desktop_cursor_shown_) {
    SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
    desktop_cursor_shown_ = !over;
  }
}

bool SdlHost::PictureChanged() const {
  if (dirty_ || platform::Display.version != presented_version_) return true;
  const bool shown = platform::MousePointerShown();
  if (shown != presented_pointer_) return true;
  return shown && (platform::Mouse.x != presented_x_ || platform::Mouse.y != presented_y_);
}

void SdlHost::Present() {
  const uint64_t now = Ticks();
  presented_version_ = platform::Display.version;
  presented_pointer_ = platform::MousePointerShown();
  presented_x_ = platform::Mouse.x;
  presented_y_ = platform::Mouse.y;
  dirty_ = false;
  last_present_ms_ = now;
  last_activity_ms_ = now;
  if (renderer_ == nullptr || !graphics_) return;
  ++presents_;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const PointerAt pointer{presented_pointer_, presented_x_, presented_y_};
  if (presenter_.Draw(renderer_, ow, oh, pointer)) SDL_RenderPresent(renderer_);
}

void SdlHost::Poll() {
  if (EndSignalled()) platform::EndProgram(0);
  // The game's number is known once the start-up has seeded the draws (or asked for at once).
  if (window_ != nullptr && platform::GameNumber() != titled_game_) {
    titled_game_ = platform::GameNumber();
    SetWindowTitle(window_, WindowTitle(scroll_lock_, titled_game_));
  }
  const bool delivered = PumpEvents();
  FeedAudio();
  const uint64_t now = Ticks();
  const bool pending = !platform::KeyBufferEmpty() || platform::MousePressPending();
  const bool waiting = !delivered && !pending;
  const bool frame_due = now - last_present_ms_ >= kFrameMs;
  if (delivered) {
    // The program has not seen this input yet: its effect is presented when it waits again.
    respond_ = true;
    last_activity_ms_ = now;
  } else if (waiting) {
    if (PictureChanged() && (respond_ || frame_due)) Present();
    respond_ = false;
  } else if (frame_due && PictureChanged()) {
    Present();
  }
  if (!waiting) {
    if (!pending) return;
    if (pending_since_ms_ == 0) pending_since_ms_ = now;
    if (now - pending_since_ms_ < kStalledKeyMs) return;
    SDL_Delay(1);  // a stroke the game does not read (it is in a mouse loop, say)
    return;
  }
  pending_since_ms_ = 0;
  // A held button may be stepping a scroll bar on a timer: keep polling finely meanwhile.
  const bool quiet = now - last_activity_ms_ >= kQuietSpellMs && (platform::Mouse.buttons & 1) == 0;
  const uint32_t sleep_ms = quiet ? kDeepIdleSleepMs : kIdleSleepMs;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(sleep_ms));
}

void SdlHost::Wait(uint32_t ms) {
  // The delay counts from the call, so that the present's own time is part of it.
  const uint64_t hz = SDL_GetPerformanceFrequency();
  const uint64_t deadline = SDL_GetPerformanceCounter() + hz * ms / 1000;
  if (PictureChanged()) Present();
  for (;;) {
    if (PumpEvents()) last_activity_ms_ = Ticks();
    if (EndSignalled()) platform::EndProgram(0);
    FeedAudio();
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) break;
    // Whole milliseconds are slept; the last fraction of one is polled.
    const int slice = static_cast<int>(std::min<uint64_t>((deadline - now) * 1000 / hz, 5));
    if (platform::KeyBufferEmpty()) {
      SDL_WaitEventTimeout(nullptr, slice);
    } else {
      SDL_Delay(static_cast<uint32_t>(std::min(slice, 2)));  // held keyboard events stay queued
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
    const time_t t = static_cast<time_t>(now_s);
    tm local{};
    localtime_r(&t, &local);
    utc_offset_s_ = static_cast<int64_t>(local.tm_gmtoff);
    utc_offset_hour_ = hour;
  }
  const int64_t local_ms = (now_s + utc_offset_s_) * 1000 + ts.tv_nsec / 1000000;
  const int64_t day_ms = 86400000;
  return static_cast<uint32_t>(((local_ms % day_ms) + day_ms) % day_ms);
}

void SdlHost::Tone(uint32_t hz) {
  if (hz == 0) {
    Silence();
    return;
  }
  hz = std::clamp<uint32_t>(hz, 20, 20000);
  if (hz == tone_hz_) return;
  tone_hz_ = hz;
  if (audio_ == 0) return;
  SDL_ClearQueuedAudio(audio_);
  FeedAudio();
  SDL_PauseAudioDevice(audio_, 0);
}

void SdlHost::Silence() {
  tone_hz_ = 0;
  if (audio_ == 0) return;
  SDL_ClearQueuedAudio(audio_);
  SDL_PauseAudioDevice(audio_, 1);  // a paused device costs nothing while the speaker is off
}

void SdlHost::FeedAudio() {
  if (audio_ == 0 || tone_hz_ == 0) return;
  const uint32_t ahead_bytes = static_cast<uint32_t>(audio_rate_) * kAudioAheadMs / 1000 * 2;
  int16_t chunk[512] = {};
  const double step = static_cast<double>(tone_hz_) / audio_rate_;
  while (SDL_GetQueuedAudioSize(audio_) < ahead_bytes) {
    for (int16_t& sample : chunk) {
      sample = phase_ < 0.5 ? kAudioAmplitude : static_cast<int16_t>(-kAudioAmplitude);
      phase_ += step;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
    if (SDL_QueueAudio(audio_, chunk, sizeof chunk) != 0) break;
  }
}

void SdlHost::GraphicsMode(bool on) {
  graphics_ = on;
  if (window_ == nullptr) return;
  if (on) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    if (fullscreen_pending_) ToggleFullscreen();
    fullscreen_pending_ = false;
    dirty_ = true;
  } else {
    // A hidden window's position is its frame's: the one to keep is taken while it shows.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      windowed_ = place_.Geometry(window_);
    }
    SDL_HideWindow(window_);
  }
}

void SdlHost::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) windowed_ = place_.Geometry(window_);
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty_ = true;
}

}  // namespace sdlhost
