#include "platform/sdl/sdl_gl_probe.h"

namespace sdlhost {

// Windows draws through Direct3D, on the graphics card where there is one and in software where
// there is none; SDL falls back to its own renderer should neither start.
bool GraphicsCardDrawsOpenGl() {
  return true;
}

}  // namespace sdlhost
