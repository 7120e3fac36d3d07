// The desktop window: SDL's video, the window and its renderer, its title, full screen, the
// desktop's pointer over it, and the present of the page in it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/sdl/sdl_notice_strip.h"
#include "platform/sdl/sdl_position.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/sdl_settings.h"

namespace sdlhost {

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Starts SDL's video and opens the hidden window and its renderer, placed as the settings
  // file says ("": centred, default size). False with a reason when no window can be opened.
  bool Open(const std::string& settings_path, std::string& error);
  // Writes the window's settings back and ends SDL.
  void Close();

  // Graphics mode: shown and raised (full screen if the settings asked for it), or hidden.
  // True when the window was shown and needs its picture again.
  bool Show(bool on);
  void ToggleFullscreen();
  void ShowScrollLock(bool on);
  void ShowGame(uint32_t game);
  // A continued game's title says so, with the year it was taken up at (0: a new game).
  void ShowContinuedYear(int year);
  // The window moved (its frame may have become known).
  void Moved() { place_.Moved(window_); }
  void ShowNotice(const std::string& utf8);
  // A sea with computer companies: its line in the title ("" for none).
  void ShowSea(const std::string& utf8);

  // Draws the page with the pointer and presents it; false without a renderer.
  bool Present(const PointerAt& pointer);
  // The renderer lost its textures with its device.
  void LoseTextures() {
    presenter_.Reset();
    line_.Reset();
  }
  // The renderer's textures may have lost their pixels: the next present draws them all.
  void ForgetPicture() { presenter_.Forget(); }

  // The desktop's pointer moved to (wx, wy) or left the window.
  void DesktopPointerAt(int wx, int wy);
  void DesktopPointerLeft();
  // A point of the window in page pixels, clamped to the page.
  void ToPage(int wx, int wy, int& px, int& py) const;
  // Where the picture stands in the window: over the notice's line once the game shows.
  Rect PictureInWindow() const;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  void CreateRenderer(bool gpu);  // gpu: a graphics card draws OpenGL here
  void UpdateTitle();

  std::string settings_path_;
  sdlsettings::WindowSettings windowed_;  // the geometry the window has when not full-screen
  bool fullscreen_pending_ = false;       // the settings ask for full screen once shown
  WindowPlace place_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  PagePresenter presenter_;
  bool scroll_lock_ = false;  // as the title shows it
  uint32_t game_ = 0;         // the game number the title shows
  int continued_year_ = 0;    // the year a continued game was taken up at, or 0
  std::string notice_;        // the line the title tells, and the strip under the picture
  std::string sea_;           // the sea's line the title tells
  NoticeStrip line_;
  bool line_shown_ = false;   // the game's picture is up, with its line (the start page has none)
  bool desktop_cursor_shown_ = true;
};

}  // namespace sdlhost
