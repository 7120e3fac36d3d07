// Browser input translation: DOM keyboard events must give the game exactly what the desktop
// gives for the same keys, and CSS positions must land on the page pixel under them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/web/web_keys.h"

namespace {

using platform::BiosStroke;

struct SameKey {
  const char* code;  // KeyboardEvent.code
  const char* key;   // KeyboardEvent.key without Shift
  const char* shifted_key;
  SDL_Keycode sym;   // the desktop's key
  const char* text;  // the desktop's text event without Shift ("" when none comes)
  const char* shifted_text;
};

// Every named key of the web table, and typed keys of both alphabets.
const SameKey kSameKeys[] = {
    {"F1", "F1", "F1", SDLK_F1, "", ""},
    {"F2", "F2", "F2", SDLK_F2, "", ""},
    {"F3", "F3", "F3", SDLK_F3, "", ""},
    {"F4", "F4", "F4", SDLK_F4, "", ""},
    {"F5", "F5", "F5", SDLK_F5, "", ""},
    {"F6", "F6", "F6", SDLK_F6, "", ""},
    {"F7", "F7", "F7", SDLK_F7, "", ""},
    {"F8", "F8", "F8", SDLK_F8, "", ""},
    {"F9", "F9", "F9", SDLK_F9, "", ""},
    {"F10", "F10", "F10", SDLK_F10, "", ""},
    {"ArrowUp", "ArrowUp", "ArrowUp", SDLK_UP, "", ""},
    {"ArrowDown", "ArrowDown", "ArrowDown", SDLK_DOWN, "", ""},
    {"ArrowLeft", "ArrowLeft", "ArrowLeft", SDLK_LEFT, "", ""},
    {"ArrowRight", "ArrowRight", "ArrowRight", SDLK_RIGHT, "", ""},
    {"Home", "Home", "Home", SDLK_HOME, "", ""},
    {"End", "End", "End", SDLK_END, "", ""},
    {"PageUp", "PageUp", "PageUp", SDLK_PAGEUP, "", ""},
    {"PageDown", "PageDown", "PageDown", SDLK_PAGEDOWN, "", ""},
    {"Insert", "Insert", "Insert", SDLK_INSERT, "", ""},
    {"Delete", "Delete", "Delete", SDLK_DELETE, "", ""},
    {"Tab", "Tab", "Tab", SDLK_TAB, "", ""},
    {"Enter", "Enter", "Enter", SDLK_RETURN, "", ""},
    {"NumpadEnter", "Enter", "Enter", SDLK_KP_ENTER, "", ""},
    {"Escape", "Escape", "Escape", SDLK_ESCAPE, "", ""},
    {"Backspace", "Backspace", "Backspace", SDLK_BACKSPACE, "", ""},
    // The keypad without Num Lock: the browser names the navigation key.
    {"Numpad8", "ArrowUp", "ArrowUp", SDLK_KP_8, "", ""},
    {"Numpad3", "PageDown", "PageDown", SDLK_KP_3, "", ""},
    {"NumpadDecimal", "Delete", "Delete", SDLK_KP_PERIOD, "", ""},
    {"KeyA", "a", "A", 'a', "a", "A"},
    {"KeyX", "x", "X", 'x', "x", "X"},
    {"Digit1", "1", "!", '1', "1", "!"},
    {"Digit0", "0", ")", '0', "0", ")"},
    {"Space", " ", " ", ' ', " ", " "},
    {"Slash", "/", "?", '/', "/", "?"},
    // A Russian layout on the same keys.
    {"KeyL", "д", "Д", 'l', "д", "Д"},
    {"Semicolon", "ж", "Ж", ';', "ж", "Ж"},
    {"Backquote", "ё", "Ё", '`', "ё", "Ё"},
};

struct Modifiers {
  const char* name;
  uint8_t dom;       // the event's modifier bits
  const char* held;  // the Shift key held, by code ("" when none)
  uint16_t sdl;
};

const Modifiers kModifiers[] = {
    {"none", 0, "", KMOD_NONE},
    {"left Shift", webhost::kModShift, "ShiftLeft", KMOD_LSHIFT},
    {"right Shift", webhost::kModShift, "ShiftRight", KMOD_RSHIFT},
    {"Ctrl", webhost::kModCtrl, "", KMOD_LCTRL},
    {"Alt", webhost::kModAlt, "", KMOD_LALT},
    {"left Shift and Ctrl", webhost::kModShift | webhost::kModCtrl, "ShiftLeft",
     KMOD_LSHIFT | KMOD_LCTRL},
    {"right Shift and Alt", webhost::kModShift | webhost::kModAlt, "ShiftRight",
     KMOD_RSHIFT | KMOD_LALT},
};

std::vector<BiosStroke> DesktopStrokes(const SameKey& k, uint16_t mod, uint8_t flags) {
  std::vector<BiosStroke> strokes = sdlhost::StrokesForKeyDown(k.sym, mod, flags);
  if (!strokes.empty() || (mod & (KMOD_CTRL | KMOD_ALT)) != 0) return strokes;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  return sdlhost::StrokesForText(shift ? k.shifted_text : k.text, flags);
}

TEST(WebKeyMapping, EveryKeyGivesWhatTheDesktopGivesUnderEveryModifierAndScrollLock) {
  for (const SameKey& k : kSameKeys) {
    for (const Modifiers& m : kModifiers) {
      for (const bool scroll : {false, true}) {
        SCOPED_TRACE(std::string(k.code) + " with " + m.name + (scroll ? ", Scroll Lock" : ""));
        webhost::ShiftKeys shifts;
        if (*m.held != '\0') webhost::FlagsForKeyEvent(m.held, true, m.dom, scroll, shifts);
        const uint8_t web_flags = webhost::FlagsForKeyEvent(k.code, true, m.dom, scroll, shifts);
        const uint16_t sdl_mod = static_cast<uint16_t>(m.sdl);
        const uint8_t sdl_flags =
            sdlhost::FlagsForKeyEvent(sdl_mod, SDL_SCANCODE_UNKNOWN, true, scroll);
        EXPECT_EQ(web_flags, sdl_flags);
        const bool shift = (m.dom & webhost::kModShift) != 0;
        const std::vector<BiosStroke> web =
            webhost::StrokesForKeyDown(k.code, shift ? k.shifted_key : k.key, m.dom, web_flags);
        const std::vector<BiosStroke> desktop = DesktopStrokes(k, sdl_mod, sdl_flags);
        ASSERT_EQ(web.size(), desktop.size());
        for (size_t i = 0; i < web.size(); ++i) {
          EXPECT_EQ(web[i].character, desktop[i].character);
          EXPECT_EQ(web[i].scan_code, desktop[i].scan_code);
        }
      }
    }
  }
}

TEST(WebKeyMapping, ShiftKeysAreToldApartAndForgottenWhenTheEventSaysNoShift) {
  using webhost::FlagsForKeyEvent;
  constexpr uint8_t kL = platform::kFlagLeftShift, kR = platform::kFlagRightShift;
  webhost::ShiftKeys s;
  EXPECT_EQ(FlagsForKeyEvent("ShiftRight", true, webhost::kModShift, false, s), kR);
  EXPECT_EQ(FlagsForKeyEvent("ShiftLeft", true, webhost::kModShift, false, s), kL | kR);
  EXPECT_EQ(FlagsForKeyEvent("ShiftRight", false, webhost::kModShift, false, s), kL);
  // The release of the left one happened while the page had no focus.
  EXPECT_EQ(FlagsForKeyEvent("KeyA", true, 0, false, s), 0);
  // A Shift held since before the page had focus counts as the left one.
  EXPECT_EQ(FlagsForKeyEvent("KeyA", true, webhost::kModShift, false, s), kL);
  // AltGr types layout characters: neither Ctrl nor Alt, and the character comes through.
  webhost::ShiftKeys none;
  const uint8_t altgr = webhost::kModCtrl | webhost::kModAlt | webhost::kModAltGraph;
  EXPECT_EQ(FlagsForKeyEvent("KeyE", true, altgr, false, none), 0);
  const std::vector<BiosStroke> at_sign = webhost::StrokesForKeyDown("KeyQ", "@", altgr, 0);
  ASSERT_EQ(at_sign.size(), 1u);
  EXPECT_EQ(at_sign[0].character, '@');
}

TEST(WebKeyMapping, KeysThatTypeNothingTheGameKnowsGiveNoStroke) {
  const char* const codes[][2] = {
      {"ScrollLock", "ScrollLock"},
      {"ShiftLeft", "Shift"},
      {"ControlRight", "Control"},
      {"KeyE", "€"},
      {"F11", "F11"},
      {"Numpad8", "8x"},
      {"KeyA", "Dead"},
      {"Numpad5", "Clear"},
  };
  for (const auto& c : codes) {
    SCOPED_TRACE(c[0]);
    EXPECT_TRUE(webhost::StrokesForKeyDown(c[0], c[1], 0, 0).empty());
  }
  // Ctrl or Alt with a key that has no Latin letter or digit.
  EXPECT_TRUE(webhost::StrokesForKeyDown("Minus", "-", webhost::kModAlt, 0).empty());
}

TEST(WebGeometry, CssPositionsMapToThePagePixelUnderThemAtAnyScale) {
  struct Case {
    double x, y, w, h;
    int px, py;
  };
  const Case cases[] = {
      {0, 0, 640, 480, 0, 0},
      {639.9, 479.9, 640, 480, 639, 349},
      {(300 + 0.5) * 1.5, (22 + 0.5) * 1.5 * 480 / 350, 960, 720, 300, 22},
      {(408 + 0.5) * 2, (228 + 0.5) * 2 * 480 / 350, 1280, 960, 408, 228},
      {-5, -5, 640, 480, 0, 0},          // outside the canvas while a button is held
      {5000, 5000, 640, 480, 639, 349},  // clamped to the page
      {NAN, NAN, 640, 480, 0, 0},
      {10, 10, 0, 0, 0, 0},  // a canvas with no size
  };
  for (const Case& c : cases) {
    int px = -1, py = -1;
    webhost::CssToPage(c.x, c.y, c.w, c.h, px, py);
    EXPECT_EQ(px, c.px) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
    EXPECT_EQ(py, c.py) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
  }
}

// Each row is a run of wheel events from a fresh start; the notches the driver gets for each.
TEST(WebWheel, MouseNotchesCountOnceAndTouchpadDeltasAddUp) {
  struct Event {
    double delta;
    int mode;
  };
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<int> turns;
  };
  using webhost::kDeltaLine;
  using webhost::kDeltaPage;
  using webhost::kDeltaPixel;
  const Case cases[] = {
      {"a notch of 100 pixels towards the user", {{100, kDeltaPixel}}, {1}},
      {"a notch away from the user", {{-100, kDeltaPixel}}, {-1}},
      {"a notch of 53 pixels", {{53, kDeltaPixel}, {53, kDeltaPixel}}, {1, 1}},
      {"a notch of 120 pixels", {{120, kDeltaPixel}}, {1}},
      {"a fast turn of three notches at once", {{300, kDeltaPixel}}, {3}},
      {"Firefox's 3 lines a notch", {{3, kDeltaLine}, {-3, kDeltaLine}}, {1, -1}},
      {"a page", {{1, kDeltaPage}}, {1}},
      {"a touchpad's small deltas add up",
       {{25, kDeltaPixel},
        {25, kDeltaPixel},
        {25, kDeltaPixel},
        {25, kDeltaPixel},
        {25, kDeltaPixel}},
       {0, 0, 0, 1, 0}},
      {"a turn the other way drops what had added up",
       {{40, kDeltaPixel},
        {-40, kDeltaPixel},
        {40, kDeltaPixel},
        {40, kDeltaPixel},
        {40, kDeltaPixel}},
       {0, 0, 0, 0, 1}},
      {"nothing vertical", {{0, kDeltaPixel}}, {0}},
      {"an unknown mode", {{100, 7}}, {0}},
      {"not a number", {{NAN, kDeltaPixel}, {INFINITY, kDeltaLine}, {100, kDeltaPixel}}, {0, 0, 1}},
      {"huge", {{1e12, kDeltaPixel}, {-1e12, kDeltaPage}}, {1000, -1000}},
  };
  for (const Case& c : cases) {
    double remainder = 0;
    std::vector<int> turns;
    for (const Event& e : c.events)
      turns.push_back(webhost::WheelTurns(e.delta, e.mode, remainder));
    EXPECT_EQ(turns, c.turns) << c.name;
  }
}

}  // namespace
