// The window's title under every name a window manager or a tool may read it by.
#pragma once
#include <SDL.h>

#include <string>

namespace sdlhost {

// SDL's own title, plus on X11 the old WM_NAME property as UTF8_STRING: SDL writes that one in
// the locale's encoding, which in a C locale turns Cyrillic into question marks.
void SetWindowTitle(SDL_Window* window, const std::string& utf8);

}  // namespace sdlhost
