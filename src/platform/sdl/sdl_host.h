// The desktop backend: the window (sdl_window.h), the input (sdl_input.h) and the speaker
// (sdl_speaker.h) tied to the machine, paced by the shared policy (platform/pacing.h).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/notice_line.h"
#include "platform/pacing.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_start_page.h"
#include "platform/sdl/sdl_window.h"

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
  // A continued game's title says so, with the year it was taken up at (0: a new game).
  void ShowContinuedYear(int year) { window_.ShowContinuedYear(year); }
  void ShowSea(const std::string& utf8) { window_.ShowSea(utf8); }
  // After Open, before the game: the start page in the window until the pupil chooses (see
  // sdl_start_page.h); `font` is the game's 8x14 font file as read, or empty.
  StartChoice ShowStartPage(StartForm& form, const std::vector<uint8_t>& font);
  void Close();

  void Poll() override;
  void Wait(uint32_t ms) override;
  uint32_t MillisecondsSinceMidnight() override;
  void Tone(uint32_t hz) override;
  void Silence() override;
  void GraphicsMode(bool on) override;
  // In the window's title (WindowTitle).
  void TellPlayer(std::string_view utf8) override;

  uint64_t presents() const { return presents_; }
  SDL_Window* window() const { return window_.window(); }
  bool audio_open() const { return speaker_.open(); }

 private:
  // The told line, in the title and under the picture.
  void ShowNotice();
  bool Pump();  // true when input reached the machine
  void Present(const platform::PictureState& picture);

  std::string settings_path_;
  SdlWindow window_;
  SdlInput input_;
  SdlSpeaker speaker_;
  platform::Pacer pacer_{platform::kDesktopPacing};
  platform::NoticeLine notice_;
  bool graphics_ = false;
  uint64_t presents_ = 0;

  int64_t utc_offset_s_ = 0;
  int64_t utc_offset_hour_ = -1;  // the hour (since the epoch) the offset was taken in
};

}  // namespace sdlhost
