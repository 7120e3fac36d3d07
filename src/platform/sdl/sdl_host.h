// The desktop backend: an SDL2 window showing the visible page, keyboard and mouse turned into
// the machine's own input, the speaker as a square wave, and the pacing of a fast machine.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/host.h"
#include "platform/sdl/sdl_position.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/sdl_settings.h"

namespace sdlhost {

class SdlHost : public platform::Host {
 public:
  SdlHost() = default;
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Opens the (hidden) window and its renderer; sound where a device exists. False with a
  // reason when no window can be opened.
  bool Open(std::string& error);
  // Before Open: the window takes its size, position and full-screen state from this settings
  // file and writes them back when it closes ("" or never called: neither).
  void KeepWindowSettings(const std::string& path) { settings_path_ = path; }
  void Close();

  void Poll() override;
  void Wait(uint32_t ms) override;
  uint32_t MillisecondsSinceMidnight() override;
  void Tone(uint32_t hz) override;
  void Silence() override;
  void GraphicsMode(bool on) override;

  uint64_t presents() const { return presents_; }
  SDL_Window* window() const { return window_; }
  bool audio_open() const { return audio_ != 0; }

 private:
  void CreateRenderer(bool gpu);  // gpu: a graphics card draws OpenGL here
  bool PumpEvents();              // true when input reached the machine
  bool HandleEvent(const SDL_Event& event);
  void PushStrokes(const std::vector<platform::BiosStroke>& strokes);
  void MouseAt(int wx, int wy);
  void UpdateDesktopCursor(int wx, int wy);
  bool PictureChanged() const;
  void Present();
  void FeedAudio();
  void ToggleFullscreen();

  std::string settings_path_;
  uint32_t titled_game_ = 0;              // the game number the window title shows
  sdlsettings::WindowSettings windowed_;  // the geometry the window has when not full-screen
  bool fullscreen_pending_ = false;       // the settings ask for full screen once shown
  WindowPlace place_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  PagePresenter presenter_;

  bool video_ = false;
  bool graphics_ = false;
  bool dirty_ = false;    // the window needs repainting whatever display memory says
  bool respond_ = false;  // input was delivered: present its effect at once
  uint64_t presented_version_ = 0;
  bool presented_pointer_ = false;
  uint16_t presented_x_ = 0, presented_y_ = 0;
  uint64_t last_present_ms_ = 0;
  uint64_t last_activity_ms_ = 0;
  uint64_t pending_since_ms_ = 0;
  uint64_t presents_ = 0;

  uint8_t flags_ = 0;           // BIOS flag byte from the latest keyboard event
  bool scroll_lock_ = false;    // toggled by the Scroll Lock key itself
  bool suppress_text_ = false;  // the key-down just delivered the character of the next text
  uint16_t buttons_ = 0;
  bool desktop_cursor_shown_ = true;

  SDL_AudioDeviceID audio_ = 0;
  int audio_rate_ = 0;
  uint32_t tone_hz_ = 0;
  double phase_ = 0.0;

  int64_t utc_offset_s_ = 0;
  int64_t utc_offset_hour_ = -1;  // the hour (since the epoch) the offset was taken in
};

}  // namespace sdlhost
