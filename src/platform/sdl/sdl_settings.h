// The desktop window's size, position and full-screen state, kept between runs in a small file
// of the user's configuration directory. Reading is lenient: a damaged or foreign file is
// ignored and odd values are brought back onto a display; nothing here is ever fatal.
#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace sdlsettings {

struct WindowSettings {
  bool has_size = false;
  int w = 0, h = 0;
  bool has_position = false;
  int x = 0, y = 0;
  bool fullscreen = false;
};

constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;
constexpr int kMaxSide = 16384;
constexpr size_t kMaxFileBytes = 4096;

// $XDG_CONFIG_HOME/fishery/window.conf, else $HOME/.config/fishery/window.conf; "" when
// neither is an absolute path.
std::string SettingsPath(const char* xdg_config_home, const char* home);
std::string DefaultSettingsPath();  // from the environment

// False, with settings left as they were, when the text is not a whole settings file of ours.
bool ParseSettings(std::string_view text, WindowSettings& settings);
std::string FormatSettings(const WindowSettings& settings);

// Sizes within the limits and the display, a position that keeps the window on the display its
// corner lies on (dropped, so the window is centred, when it lies on none).
WindowSettings FitToDisplays(const WindowSettings& settings, const std::vector<SDL_Rect>& displays);

bool LoadSettings(const std::string& path, WindowSettings& settings);
// Written to a temporary file beside it and renamed over it, so a reader never sees half a file.
bool SaveSettings(const std::string& path, const WindowSettings& settings);

// The host's hooks: where a new window goes (its default size given), the windowed geometry of
// an open window, and the state saved when it closes.
struct Placement {
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = 0, h = 0;
  // Full screen is entered once the window is shown, so that it has its windowed geometry
  // to come back to.
  bool fullscreen = false;
};
Placement PlaceWindow(const std::string& path, int default_w, int default_h,
                      WindowSettings& windowed);
WindowSettings Windowed(SDL_Window* window);
void SaveWindow(const std::string& path, SDL_Window* window, const WindowSettings& windowed);

}  // namespace sdlsettings
