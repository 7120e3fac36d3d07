// The desktop's input: SDL's keyboard, text, mouse and window events turned into the machine's
// own (BIOS strokes and flag byte, the mouse driver's position and buttons).
#pragma once
#include <SDL.h>

#include <cstdint>

namespace sdlhost {

class SdlWindow;

struct Delivery {
  bool input = false;    // input reached the machine
  bool command = false;  // a key, a button press or a wheel turn: the player's next command
  bool repaint = false;  // the window lost its picture
};

class SdlInput {
 public:
  // Takes SDL's queued events to the machine; keyboard events stay queued while a stroke is
  // unread.
  Delivery Pump(SdlWindow& window);

 private:
  bool Handle(const SDL_Event& event, SdlWindow& window, Delivery& delivery);
  void MouseAt(SdlWindow& window, int wx, int wy);

  uint8_t flags_ = 0;           // BIOS flag byte from the latest keyboard event
  bool scroll_lock_ = false;    // toggled by the Scroll Lock key itself
  bool suppress_text_ = false;  // the key-down just delivered the character of the next text
  uint16_t buttons_ = 0;
};

}  // namespace sdlhost
