/*
 * Drains SDL's event queue into the machine one event at a time: Pump picks the next event it may
 * take, and Handle turns it into strokes, flags, mouse state or a call on the window. The flag
 * byte, Scroll Lock toggle, held buttons and text suppression outlive a pump, because one event's
 * meaning depends on those before it. A key-down must be handled before its text event, since it
 * decides whether that text is dropped.
 */
#include "platform/sdl/sdl_input.h"

#include <vector>

#include "platform/bios_keys.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pacing.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/sdl/sdl_window.h"

namespace sdlhost {
namespace {

constexpr uint8_t kScanF9 = 0x43;
constexpr int kEventsPerPump = 512;  // a flood of events cannot hold the program up for long

uint16_t ButtonBit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return platform::kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return platform::kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return platform::kMouseMiddle;
    default:
      return 0;
  }
}

}  // namespace

Delivery SdlInput::Pump(SdlWindow& window) {
  platform::OfferKeyboardFlags(flags_);
  // SDL_PeepEvents does not gather events from the system itself, so without this call the loop
  // would see only what was queued before.
  SDL_PumpEvents();
  Delivery delivery;
  SDL_Event event{};
  for (int guard = 0; guard < kEventsPerPump; ++guard) {
    int n = 0;
    // Asked again for each event: a stroke pushed by the previous one can hold back the next key
    // in the same pump.
    if (platform::AdmitsInput(platform::InputClass::Keyboard, !platform::KeyBufferEmpty())) {
      n = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    } else {
      // SDL's keyboard and text events lie between SDL_KEYDOWN and SDL_MOUSEMOTION.
      n = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_KEYDOWN - 1);
      // Tried only when nothing lies below SDL_KEYDOWN. A click can thus overtake a key that was
      // queued before it and is being held back.
      if (n == 0) n = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_LASTEVENT);
    }
    if (n <= 0) break;
    if (Handle(event, window, delivery)) delivery.input = true;
  }
  return delivery;
}

bool SdlInput::Handle(const SDL_Event& event, SdlWindow& window, Delivery& delivery) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window asks as F9 does. A close already waiting unread is not repeated.
      if (platform::KeyBufferEmpty()) {
        platform::SetKeyboardFlags(0);  // read as plain F9 whatever modifiers are on
        platform::PushKey(0, kScanF9);
      }
      delivery.command = true;
      return true;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      // Auto-repeat would flip the toggle again and again while the key is held. The flip comes
      // before FlagsForKeyEvent so that this event's flags already carry the new state.
      if (k.scancode == SDL_SCANCODE_SCROLLLOCK && event.key.repeat == 0) {
        scroll_lock_ = !scroll_lock_;
        window.ShowScrollLock(scroll_lock_);
      }
      flags_ = FlagsForKeyEvent(k.mod, k.scancode, true, scroll_lock_);
      platform::OfferKeyboardFlags(flags_);
      if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) {
          window.ToggleFullscreen();
          delivery.repaint = true;
        }
        suppress_text_ = false;
        return false;
      }
      const std::vector<platform::BiosStroke> strokes = StrokesForKeyDown(k.sym, k.mod, flags_);
      // Assigned rather than only set, so a mark left by a key without text is cleared: F1 sets
      // it, then a plain A yields no strokes, resets it and lets its text through.
      suppress_text_ = !strokes.empty();
      platform::PushStrokes(strokes, flags_);
      if (!strokes.empty()) delivery.command = true;
      return !strokes.empty();
    }
    case SDL_KEYUP: {
      const SDL_Keysym& k = event.key.keysym;
      flags_ = FlagsForKeyEvent(k.mod, k.scancode, false, scroll_lock_);
      platform::OfferKeyboardFlags(flags_);
      return false;
    }
    case SDL_TEXTINPUT: {
      if (suppress_text_) {
        suppress_text_ = false;
        return false;
      }
      const std::vector<platform::BiosStroke> strokes = StrokesForText(event.text.text, flags_);
      platform::PushStrokes(strokes, flags_);
      if (!strokes.empty()) delivery.command = true;
      return !strokes.empty();
    }
    case SDL_MOUSEMOTION:
      window.DesktopPointerAt(event.motion.x, event.motion.y);
      MouseAt(window, event.motion.x, event.motion.y);
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = ButtonBit(event.button.button);
      if (bit == 0) return false;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        buttons_ |= bit;
        delivery.command = true;
      } else {
        buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
      }
      // The button mask is updated first because MouseAt sends it along with the position. A
      // release counts as input but is not a command.
      MouseAt(window, event.button.x, event.button.y);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      const int turns = WheelTurns(event.wheel);
      platform::MouseWheelInput(turns);
      if (turns != 0) delivery.command = true;
      return turns != 0;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MOVED:
          window.Moved();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          window.DesktopPointerLeft();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          delivery.repaint = true;
          break;
        default:
          break;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
      window.ForgetPicture();
      delivery.repaint = true;
      return false;
    case SDL_RENDER_DEVICE_RESET:
      // After a device reset the textures themselves are invalid, whereas the reset above costs
      // only their contents.
      window.LoseTextures();
      delivery.repaint = true;
      return false;
    default:
      return false;
  }
}

void SdlInput::MouseAt(SdlWindow& window, int wx, int wy) {
  int px = 0, py = 0;
  window.ToPage(wx, wy, px, py);
  platform::MouseInput(px, py, buttons_);
}

}  // namespace sdlhost
