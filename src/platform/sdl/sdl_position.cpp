#include "platform/sdl/sdl_position.h"

namespace sdlhost {

void WindowPlace::Asked(const sdlsettings::Placement& place) {
  pending_ = !SDL_WINDOWPOS_ISCENTERED(place.x) && !SDL_WINDOWPOS_ISUNDEFINED(place.x) &&
             !SDL_WINDOWPOS_ISCENTERED(place.y) && !SDL_WINDOWPOS_ISUNDEFINED(place.y);
  x_ = place.x;
  y_ = place.y;
}

void WindowPlace::Moved(SDL_Window* window) {
  if (!pending_ || window == nullptr) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  // No frame known yet (or none at all): SDL could not account for it.
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
  if (top == 0 && left == 0) return;
  pending_ = false;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  // SDL moves the client area to the point, the frame's size accounted for.
  if (x != x_ || y != y_) SDL_SetWindowPosition(window, x_, y_);
}

sdlsettings::WindowSettings WindowPlace::Geometry(SDL_Window* window) const {
  sdlsettings::WindowSettings s = sdlsettings::Windowed(window);
  if (pending_) {
    s.x = x_;
    s.y = y_;
  }
  return s;
}

}  // namespace sdlhost
