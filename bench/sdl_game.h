// The desktop game driven from a benchmark: its host stopped at the main screen, SDL key events
// pushed as a player's, and polls until the effect is presented.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_host.h"
#include "winmgr/window_table.h"

namespace sdlgame {

// Lets the window manager map and resize the window before anything is timed.
inline void Settle(SDL_Window* window, int w, int h) {
  SDL_SetWindowSize(window, w, h);
  for (int i = 0; i < 20; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
}

// The desktop host, ended once the game's start-up has reached the main screen and waits there.
class StartUpHost : public sdlhost::SdlHost {
 public:
  void Poll() override {
    SdlHost::Poll();
    if (!stop_at_main_screen || !platform::Display.graphics_mode) return;
    if (!key_pushed_) {  // the key that ends the title
      platform::PushKey(' ', 0x39);
      key_pushed_ = true;
    } else if (platform::KeyBufferEmpty() && winmgr::Win.CreatedCount == 8) {
      throw platform::ProgramEnd{0};
    }
  }
  bool stop_at_main_screen = true;

 private:
  bool key_pushed_ = false;
};

inline void PushSdlKey(SDL_Keycode sym, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

// Until the poll presents the picture the program has drawn since the last present; false
// when nothing is presented within two seconds.
inline bool PollUntilPresented(const sdlhost::SdlHost& host) {
  const uint64_t before = host.presents();
  const uint64_t give_up = SDL_GetTicks64() + 2000;
  while (host.presents() == before) {
    if (SDL_GetTicks64() > give_up) return false;
    platform::CurrentHostPoll();
  }
  return true;
}

}  // namespace sdlgame
