/*
 * Turns SDL's key, text and wheel events and window sizes into BIOS strokes, flag bytes, page
 * pixels and a window title, keeping no state between calls. A typed key takes one of two routes,
 * both ending in TranslateKey: StrokesForKeyDown handles what KeyForKeyDown recognises, and the
 * rest yields nothing there and is left to StrokesForText. PictureRect places the 4:3 picture in
 * the window; WindowToPage and UpscaleFactors work from such a rectangle, and InitialWindowSize
 * falls back on it for small desktops.
 */
#include "platform/sdl/sdl_mapping.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <string>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/keyboard.h"

namespace sdlhost {

using platform::PcKey;

uint8_t FlagsForKeyEvent(uint16_t mod, SDL_Scancode scancode, bool down, bool scroll_lock) {
  uint8_t flags = 0;
  if (mod & KMOD_RSHIFT) flags |= platform::kFlagRightShift;
  if (mod & KMOD_LSHIFT) flags |= platform::kFlagLeftShift;
  if (mod & KMOD_CTRL) flags |= platform::kFlagCtrl;
  if (mod & KMOD_ALT) flags |= platform::kFlagAlt;
  // Some platforms report a modifier key's own event with the state from before it.
  uint8_t own = 0;
  switch (scancode) {
    case SDL_SCANCODE_RSHIFT:
      own = platform::kFlagRightShift;
      break;
    case SDL_SCANCODE_LSHIFT:
      own = platform::kFlagLeftShift;
      break;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      own = platform::kFlagCtrl;
      break;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      own = platform::kFlagAlt;
      break;
    default:
      break;
  }
  // Each Shift has its own flag, but the two Ctrl keys share one, as do the two Alt keys.
  // Releasing left Ctrl while mod still says KMOD_LCTRL clears the flag; with KMOD_LCTRL |
  // KMOD_RCTRL it stays.
  if (own != 0) {
    // Releasing one Ctrl or Alt while the other side's key is still held keeps the bit.
    const bool other_held = (own == platform::kFlagCtrl &&
                             (mod & (scancode == SDL_SCANCODE_LCTRL ? KMOD_RCTRL : KMOD_LCTRL))) ||
                            (own == platform::kFlagAlt &&
                             (mod & (scancode == SDL_SCANCODE_LALT ? KMOD_RALT : KMOD_LALT)));
    if (down) {
      flags |= own;
    } else if (!other_held) {
      flags &= static_cast<uint8_t>(~own);
    }
  }
  if (scroll_lock) flags |= platform::kFlagScrollLock;
  return flags;
}

// The tables are tried in order: named keys whatever the modifiers, then the keypad, then
// characters under Ctrl or Alt. character is nonzero only when the result is PcKey::Character.
PcKey KeyForKeyDown(SDL_Keycode sym, uint16_t mod, uint8_t& character) {
  character = 0;
  struct Named {
    SDL_Keycode sym;
    PcKey key;
  };
  static const Named kNamed[] = {
      {SDLK_F1, PcKey::F1},
      {SDLK_F2, PcKey::F2},
      {SDLK_F3, PcKey::F3},
      {SDLK_F4, PcKey::F4},
      {SDLK_F5, PcKey::F5},
      {SDLK_F6, PcKey::F6},
      {SDLK_F7, PcKey::F7},
      {SDLK_F8, PcKey::F8},
      {SDLK_F9, PcKey::F9},
      {SDLK_F10, PcKey::F10},
      {SDLK_UP, PcKey::Up},
      {SDLK_DOWN, PcKey::Down},
      {SDLK_LEFT, PcKey::Left},
      {SDLK_RIGHT, PcKey::Right},
      {SDLK_HOME, PcKey::Home},
      {SDLK_END, PcKey::End},
      {SDLK_PAGEUP, PcKey::PgUp},
      {SDLK_PAGEDOWN, PcKey::PgDn},
      {SDLK_INSERT, PcKey::Insert},
      {SDLK_DELETE, PcKey::Delete},
      {SDLK_TAB, PcKey::Tab},
      {SDLK_RETURN, PcKey::Enter},
      {SDLK_KP_ENTER, PcKey::Enter},
      {SDLK_ESCAPE, PcKey::Esc},
      {SDLK_BACKSPACE, PcKey::Backspace},
  };
  for (const Named& n : kNamed) {
    if (n.sym == sym) return n.key;
  }
  // With Num Lock on, the keypad's digits come as text, so matching them here as well would
  // deliver them twice.
  if ((mod & KMOD_NUM) == 0) {
    static const Named kKeypad[] = {
        {SDLK_KP_8, PcKey::Up},          {SDLK_KP_2, PcKey::Down}, {SDLK_KP_4, PcKey::Left},
        {SDLK_KP_6, PcKey::Right},       {SDLK_KP_7, PcKey::Home}, {SDLK_KP_1, PcKey::End},
        {SDLK_KP_9, PcKey::PgUp},        {SDLK_KP_3, PcKey::PgDn}, {SDLK_KP_0, PcKey::Insert},
        {SDLK_KP_PERIOD, PcKey::Delete},
    };
    for (const Named& n : kKeypad) {
      if (n.sym == sym) return n.key;
    }
  }
  // AltGr (reported as Mode) types layout characters: those come as text.
  const bool ctrl_or_alt = (mod & (KMOD_CTRL | KMOD_ALT)) != 0 && (mod & KMOD_MODE) == 0;
  // Only printable ASCII passes. SDL's keycode ignores Shift, so Ctrl+C and Ctrl+Shift+C both give
  // 'c', 99; a keycode beyond ASCII falls through to None.
  if (ctrl_or_alt && sym >= 32 && sym < 127) {
    character = static_cast<uint8_t>(sym);
    return PcKey::Character;
  }
  return PcKey::None;
}

std::vector<platform::BiosStroke> StrokesForKeyDown(SDL_Keycode sym, uint16_t mod, uint8_t flags) {
  std::vector<platform::BiosStroke> strokes;
  uint8_t character = 0;
  const PcKey key = KeyForKeyDown(sym, mod, character);
  platform::BiosStroke stroke;
  // TranslateKey has the last word: a recognised key that it refuses under these flags gives no
  // stroke, so the result holds one stroke at most.
  if (key != PcKey::None && platform::TranslateKey(key, character, flags, stroke)) {
    strokes.push_back(stroke);
  }
  return strokes;
}

std::vector<platform::BiosStroke> StrokesForText(std::string_view utf8, uint8_t flags) {
  std::vector<platform::BiosStroke> strokes;
  // A text event is the typed character itself; Ctrl and Alt were dealt with at the key.
  const uint8_t plain = static_cast<uint8_t>(flags & ~(platform::kFlagCtrl | platform::kFlagAlt));
  size_t i = 0;
  while (i < utf8.size()) {
    // The length is cut to the bytes left, so a sequence broken off at the end is not read past
    // it. The loop relies on Utf8Length being at least 1 to advance.
    const size_t len =
        std::min(platform::Utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    const uint8_t c = platform::TypedCp866(utf8.substr(i, len));
    i += len;
    // Zero marks a character that cannot be typed in the code page; it is skipped and the rest of
    // the text still goes through.
    if (c == 0) continue;
    platform::BiosStroke stroke;
    if (platform::TranslateKey(PcKey::Character, c, plain, stroke)) strokes.push_back(stroke);
  }
  return strokes;
}

Rect PictureRect(int w, int h) {
  Rect r;
  if (w <= 0 || h <= 0) return r;
  // Compares w/h with 4/3 without division, in 64 bits so that the products cannot overflow. For
  // 1920x1080, 5760 >= 4320, so the height is kept, the width is 4321 / 3 = 1440 and x is 240. For
  // 1000x1000 the width is kept, the height is 3002 / 4 = 750 and y is 125.
  if (static_cast<int64_t>(w) * 3 >= static_cast<int64_t>(h) * 4) {
    r.h = h;
    r.w = static_cast<int>((static_cast<int64_t>(h) * 4 + 1) / 3);
    r.w = std::min(r.w, w);
  } else {
    r.w = w;
    r.h = static_cast<int>((static_cast<int64_t>(w) * 3 + 2) / 4);
    r.h = std::min(r.h, h);
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

void WindowToPage(const Rect& picture, int wx, int wy, int& px, int& py) {
  px = 0;
  py = 0;
  // An empty rectangle, which PictureRect returns for an empty window, would otherwise divide by
  // zero below.
  if (picture.w <= 0 || picture.h <= 0) return;
  const int64_t dx = static_cast<int64_t>(wx) - picture.x;
  const int64_t dy = static_cast<int64_t>(wy) - picture.y;
  // The page pixel under the centre of the window pixel.
  const int64_t x = dx < 0 ? 0 : (2 * dx + 1) * platform::kScreenWidth / (2 * picture.w);
  // Doubling keeps the half pixel in whole numbers: for a picture 960 high and a page of 350 rows,
  // dy = 480 gives 961 * 350 / 1920 = 175.
  const int64_t y = dy < 0 ? 0 : (2 * dy + 1) * platform::kScreenHeight / (2 * picture.h);
  // Points beyond the right or bottom edge land on the last page pixel, as those before the left
  // or top edge land on 0.
  px = static_cast<int>(std::min<int64_t>(x, platform::kScreenWidth - 1));
  py = static_cast<int>(std::min<int64_t>(y, platform::kScreenHeight - 1));
}

void UpscaleFactors(const Rect& picture, int& kx, int& ky) {
  // Rounds up, so that the enlarged page is at least as large as the picture and the second step
  // only shrinks it. For 1440x1080 and a 640x350 page the factors are 3 and 4, giving 1920x1400.
  // An empty picture gives 1.
  kx = std::max(1, (picture.w + platform::kScreenWidth - 1) / platform::kScreenWidth);
  ky = std::max(1, (picture.h + platform::kScreenHeight - 1) / platform::kScreenHeight);
}

void InitialWindowSize(int usable_w, int usable_h, int& w, int& h) {
  w = 1280;
  h = 960;
  // With no usable size known, the full 1280x960 stands.
  if (usable_w <= 0 || usable_h <= 0) return;
  constexpr int kDecorationAllowance = 48;  // title bar and frame the desktop adds
  const int avail_h = std::max(1, usable_h - kDecorationAllowance);
  // Whole steps of 160x120 keep the window exactly 4:3; below 640x480 every pixel counts.
  for (int step = 8; step >= 4; --step) {
    // On a 1366x768 desktop avail_h is 720: steps 8 and 7 are too tall at 960 and 840, and step 6
    // gives 960x720.
    const int cw = 160 * step;
    const int ch = 120 * step;
    if (cw <= usable_w && ch <= avail_h) {
      w = cw;
      h = ch;
      return;
    }
  }
  // Not even 640x480 fits: a usable 600x400 leaves a height of 352 and gives 469x352.
  const Rect r = PictureRect(usable_w, avail_h);
  w = std::max(1, r.w);
  h = std::max(1, r.h);
}

int WheelTurns(const SDL_MouseWheelEvent& wheel) {
  // One notch away from the user, y = 1, returns -1; the same y in a flipped event returns 1.
  const int away = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  return -away;
}

std::string WindowTitle(bool scroll_lock, uint32_t game, int continued_year,
                        std::string_view notice, std::string_view sea) {
  std::string title = "Рыбный промысел";
  // Plain hyphens: with an em dash SDL's X11 backend leaves _NET_WM_NAME, the title that
  // desktops show, unchanged. The same for the line told, whose dashes and quotes become plain.
  if (game != 0) title += " - игра " + std::to_string(game);
  // The year is shown only behind a game number; without one it is left out.
  if (game != 0 && continued_year != 0) {
    title += ", продолжение, год " + std::to_string(continued_year);
  }
  if (!sea.empty()) title += " - " + std::string(sea);
  if (!notice.empty()) {
    title += " - ";
    for (size_t i = 0; i < notice.size();) {
      const std::string_view rest = notice.substr(i);
      // rfind with position 0 tests only the start of rest, so this is a prefix test on UTF-8
      // bytes. A notice «A» — B comes out as "A" - B.
      if (rest.rfind("—", 0) == 0) {
        title += '-';
        i += std::string_view("—").size();
      } else if (rest.rfind("«", 0) == 0 || rest.rfind("»", 0) == 0) {
        title += '"';
        // Both quotes take two bytes in UTF-8, so one size serves for either.
        i += std::string_view("«").size();
      } else {
        // Other characters are copied byte by byte, which leaves multi-byte ones whole, since a
        // match cannot begin inside them.
        title += notice[i++];
      }
    }
  }
  if (scroll_lock) title += " - Scroll Lock";
  return title;
}

}  // namespace sdlhost
