// The kept window position is the window's own: that of its client area, as SDL reports it.
// A window manager that decorates puts the frame, not the client area, where a new window asks
// to be, so the client area lands lower by the title bar's height; once the frame is known
// (its first move after being shown) the window is put back where it was asked to be.
#pragma once
#include <SDL.h>

#include "platform/sdl/sdl_settings.h"

namespace sdlhost {

class WindowPlace {
 public:
  void Asked(const sdlsettings::Placement& place);  // the new window's placement
  void Moved(SDL_Window* window);                   // on every move of the window
  // The window's windowed geometry as it is to be kept: while the window has not been put
  // back yet, the position it was asked for.
  sdlsettings::WindowSettings Geometry(SDL_Window* window) const;

 private:
  bool pending_ = false;
  int x_ = 0, y_ = 0;
};

}  // namespace sdlhost
