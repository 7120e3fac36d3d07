// Pure translations of the desktop backend: SDL keys and modifiers to BIOS strokes and the flag
// byte, and window geometry to page pixels. No SDL calls, so they are testable without a display.
#pragma once
#include <SDL_events.h>
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios_keys.h"

namespace sdlhost {

// The BIOS flag byte for a keyboard event: the event's modifier state, corrected by the
// modifier key the event itself presses or releases, plus the Scroll Lock toggle we keep.
uint8_t FlagsForKeyEvent(uint16_t mod, SDL_Scancode scancode, bool down, bool scroll_lock);

// The PC key of a key-down event that the BIOS reports without a text event: function and
// navigation keys, Tab, Enter, Esc, Backspace; the keypad's navigation keys while Num Lock is
// off; and letters, digits and punctuation while Ctrl or Alt is held (no text event comes then).
// For Character, character is the ASCII of the key. PcKey::None: leave it to the text event.
platform::PcKey KeyForKeyDown(SDL_Keycode sym, uint16_t mod, uint8_t& character);

// The strokes a key-down event delivers (empty when none).
std::vector<platform::BiosStroke> StrokesForKeyDown(SDL_Keycode sym, uint16_t mod, uint8_t flags);

// The strokes of a text event (UTF-8) typed with the given flags; characters outside code page
// 866 are dropped.
std::vector<platform::BiosStroke> StrokesForText(std::string_view utf8, uint8_t flags);

// The notches of a wheel event for the mouse driver, positive towards the user: SDL counts away
// from the user as positive unless the event says the direction is flipped (natural scrolling).
// The horizontal wheel has no meaning in the game.
int WheelTurns(const SDL_MouseWheelEvent& wheel);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The 4:3 area of an output of w x h where the 640x350 page is shown (centred, letterboxed).
Rect PictureRect(int w, int h);

// A point of the window (same units as PictureRect's output) to page pixels, clamped to the page.
void WindowToPage(const Rect& picture, int wx, int wy, int& px, int& py);

// Integer factors of the sharp upscale that precedes the smooth reduction to the picture rect.
void UpscaleFactors(const Rect& picture, int& kx, int& ky);

// The initial window size: 4:3, at most 1280x960, shrunk to fit the usable desktop area.
void InitialWindowSize(int usable_w, int usable_h, int& w, int& h);

// The desktop window's title: the game's name, " - игра N" once the game's number N is known
// (0: not yet) and ", продолжение, год Y" after it for a kept game taken up at year Y (0: a new
// game), " - " and the line the player is told (Host::TellPlayer; "" for none), then
// " - Scroll Lock" while the game's Scroll Lock is on, since every F-key, Tab, Esc and Enter then
// does nothing and the player must see why. `sea`, for a sea with computer companies, is its
// short line (the others' average), after the game's number.
std::string WindowTitle(bool scroll_lock, uint32_t game, int continued_year = 0,
                        std::string_view notice = {}, std::string_view sea = {});

}  // namespace sdlhost
