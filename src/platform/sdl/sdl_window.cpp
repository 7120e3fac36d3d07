#include "platform/sdl/sdl_window.h"

#include <vector>

#include "platform/sdl/sdl_gl_probe.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/sdl/sdl_picture.h"
#include "platform/sdl/sdl_quiet_stderr.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_title.h"

namespace sdlhost {

SdlWindow::~SdlWindow() {
  Close();
}

bool SdlWindow::Open(const std::string& settings_path, std::string& error) {
  settings_path_ = settings_path;
  // SDL's own handlers would turn a signal into a close request, which asks first; the host's
  // (sdl_session.h) end the program at once.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  const bool gpu = GraphicsCardDrawsOpenGl();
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
  window_ = SDL_CreateWindow(
      WindowTitle(scroll_lock_, game_, continued_year_, notice_, sea_).c_str(), place.x, place.y,
      place.w, place.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  UpdateTitle();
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
  return true;
}

void SdlWindow::Close() {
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

void SdlWindow::CreateRenderer(bool gpu) {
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

bool SdlWindow::Show(bool on) {
  if (window_ == nullptr) return false;
  if (!on) {
    // A hidden window's position is its frame's: the one to keep is taken while it shows.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      windowed_ = place_.Geometry(window_);
    }
    SDL_HideWindow(window_);
    return false;
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  if (fullscreen_pending_) ToggleFullscreen();
  fullscreen_pending_ = false;
  return true;
}

void SdlWindow::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) windowed_ = place_.Geometry(window_);
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::ShowScrollLock(bool on) {
  if (on == scroll_lock_) return;
  scroll_lock_ = on;
  UpdateTitle();
}

void SdlWindow::ShowGame(uint32_t game) {
  if (window_ == nullptr || game == game_) return;
  game_ = game;
  UpdateTitle();
}

void SdlWindow::ShowContinuedYear(int year) {
  if (year == continued_year_) return;
  continued_year_ = year;
  if (window_ != nullptr) UpdateTitle();
}

void SdlWindow::ShowNotice(const std::string& utf8) {
  if (window_ == nullptr || utf8 == notice_) return;
  notice_ = utf8;
  line_.SetText(utf8);
  UpdateTitle();
}

void SdlWindow::ShowSea(const std::string& utf8) {
  if (utf8 == sea_) return;
  sea_ = utf8;
  if (window_ != nullptr) UpdateTitle();
}

void SdlWindow::UpdateTitle() {
  SetWindowTitle(window_, WindowTitle(scroll_lock_, game_, continued_year_, notice_, sea_));
}

bool SdlWindow::Present(const PointerAt& pointer) {
  if (renderer_ == nullptr) return false;
  line_shown_ = true;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const LayoutWithLine layout = LayOutWithLine(ow, oh);
  // The presenter letterboxes the picture within its band of rows; the rows above the band and
  // below the line are black.
  const SDL_Rect band{0, layout.picture.y, ow, layout.picture.h};
  SDL_RenderSetViewport(renderer_, &band);
  bool drawn = presenter_.Draw(renderer_, ow, layout.picture.h, pointer);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  const int below = layout.line.y + layout.line.h;
  const SDL_Rect edges[2] = {{0, 0, ow, layout.picture.y}, {0, below, ow, oh - below}};
  for (const SDL_Rect& edge : edges) {
    if (edge.w > 0 && edge.h > 0) SDL_RenderFillRect(renderer_, &edge);
  }
  drawn = drawn && line_.Draw(renderer_, layout.line);
  if (drawn) SDL_RenderPresent(renderer_);
  return true;
}

Rect SdlWindow::PictureInWindow() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return line_shown_ ? LayOutWithLine(ww, wh).picture : PictureRect(ww, wh);
}

void SdlWindow::DesktopPointerAt(int wx, int wy) {
  const Rect r = PictureInWindow();
  const bool over = wx >= r.x && wx < r.x + r.w && wy >= r.y && wy < r.y + r.h;
  // Over the picture the game's own pointer stands in for the desktop's.
  if (over == desktop_cursor_shown_) {
    SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
    desktop_cursor_shown_ = !over;
  }
}

void SdlWindow::DesktopPointerLeft() {
  if (!desktop_cursor_shown_) SDL_ShowCursor(SDL_ENABLE);
  desktop_cursor_shown_ = true;
}

void SdlWindow::ToPage(int wx, int wy, int& px, int& py) const {
  WindowToPage(PictureInWindow(), wx, wy, px, py);
}

}  // namespace sdlhost
