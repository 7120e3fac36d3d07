// Whether a graphics card draws OpenGL on this desktop, asked before SDL starts.
#pragma once

namespace sdlhost {

// False on the dummy drivers, when SDL_RENDER_DRIVER names a renderer, and when OpenGL is drawn
// by the processor or does not answer.
bool GraphicsCardDrawsOpenGl();

}  // namespace sdlhost
