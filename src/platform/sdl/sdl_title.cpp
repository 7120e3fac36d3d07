/*
 * Sets the title through SDL first, then on X11 replaces WM_NAME with the UTF-8 bytes; the other
 * order would let SDL overwrite them.
 */
#include "platform/sdl/sdl_title.h"

#ifdef FISHERY_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace sdlhost {

void SetWindowTitle(SDL_Window* window, const std::string& utf8) {
  if (window == nullptr) return;
  SDL_SetWindowTitle(window, utf8.c_str());
#ifdef FISHERY_HAVE_X11
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the caller fills in the version.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, info.info.x11.window, XA_WM_NAME, utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  // Xlib buffers requests; flushing sends the title now.
  XFlush(display);
#endif
}

}  // namespace sdlhost
