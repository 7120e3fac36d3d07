#include "platform/sdl/sdl_gl_probe.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_quiet_stderr.h"
#include "platform/sdl/sdl_session.h"

namespace sdlhost {
namespace {

// OpenGL drawn by the processor rather than by a graphics card.
bool SoftwareOpenGl(const char* renderer) {
  const char* const kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"};
  for (const char* name : kSoftware) {
    if (std::strstr(renderer, name) != nullptr) return true;
  }
  return false;
}

// Asked in a child process, so that a driver which turns out to draw in software (Mesa's is
// about 90 MB resident) is never loaded into the game itself. No answer within two seconds
// counts as no.
bool OpenGlAccelerated() {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    int code = 1;
    {
      const QuietStderr quiet;
      KeepNoShaderCache();  // a software driver found here is not used, and leaves nothing
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      SDL_Window* window = nullptr;
      if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      }
      SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
      using GetString = const unsigned char* (*)(unsigned);
      const auto get_string =
          context != nullptr ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))
                             : nullptr;
      constexpr unsigned kGlRenderer = 0x1F01;
      const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
      if (name != nullptr && !SoftwareOpenGl(reinterpret_cast<const char*>(name))) code = 0;
    }
    _exit(code);  // nothing of the parent's (buffers, exit hooks) runs twice
  }
  int status = 0;
  for (int waited_ms = 0;; waited_ms += 5) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    if (waited_ms >= 2000) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    usleep(5000);
  }
}

// Probing is for a real display; tests and the dummy drivers take the software renderer as is.
bool WantsProbe() {
  const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
  if (asked != nullptr && *asked != '\0') return false;
  const char* video = SDL_getenv("SDL_VIDEODRIVER");
  return video == nullptr ||
         (SDL_strcasecmp(video, "dummy") != 0 && SDL_strcasecmp(video, "offscreen") != 0 &&
          SDL_strcasecmp(video, "evdev") != 0);
}

}  // namespace

bool GraphicsCardDrawsOpenGl() {
  return WantsProbe() && OpenGlAccelerated();
}

}  // namespace sdlhost
