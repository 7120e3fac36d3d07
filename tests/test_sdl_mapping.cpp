// Desktop input translation: SDL keys with modifiers to BIOS strokes and the flag byte, and
// window coordinates to page pixels.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_mapping.h"

namespace {

using platform::BiosStroke;
using sdlhost::Rect;

// The modifiers in mod come with the SDL event, while Scroll Lock is passed beside them. Where
// gives_stroke is false the stroke list must be empty and character and scan are not compared, but
// flags still are.
struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  uint16_t mod;
  bool scroll_lock;
  bool gives_stroke;
  uint8_t character;
  uint8_t scan;
  uint8_t flags;
};

// FlagsForKeyEvent makes the flag byte first, because StrokesForKeyDown takes it together with the
// raw modifiers. A stroke with character 0 is known by its scan code alone: Up is 0 and 0x48.
TEST(SdlKeyMapping, KeyDownGivesBiosStrokeAndFlagByte) {
  constexpr uint8_t kL = platform::kFlagLeftShift;
  constexpr uint8_t kS = platform::kFlagScrollLock;
  constexpr uint8_t kC = platform::kFlagCtrl;
  constexpr uint8_t kA = platform::kFlagAlt;
  // Ctrl and Alt change the stroke itself: F1 goes from scan code 0x3B to 0x5E with Ctrl, Ctrl+a
  // becomes character 1, and Alt+x becomes character 0 with 0x2D. Shift and Scroll Lock leave the
  // arrow strokes alone, so only the flag byte tells those apart.
  const KeyCase cases[] = {
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, false, true, 9, 0x0F, 0},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, false, true, 13, 0x1C, 0},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, false, true, 13, 0x1C, 0},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, false, true, 27, 0x01, 0},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, false, true, 0, 0x3B, 0},
      {"F2", SDLK_F2, SDL_SCANCODE_F2, KMOD_NONE, false, true, 0, 0x3C, 0},
      {"F3", SDLK_F3, SDL_SCANCODE_F3, KMOD_NONE, false, true, 0, 0x3D, 0},
      {"F4", SDLK_F4, SDL_SCANCODE_F4, KMOD_NONE, false, true, 0, 0x3E, 0},
      {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, false, true, 0, 0x3F, 0},
      {"F6", SDLK_F6, SDL_SCANCODE_F6, KMOD_NONE, false, true, 0, 0x40, 0},
      {"F7", SDLK_F7, SDL_SCANCODE_F7, KMOD_NONE, false, true, 0, 0x41, 0},
      {"F8", SDLK_F8, SDL_SCANCODE_F8, KMOD_NONE, false, true, 0, 0x42, 0},
      {"F9", SDLK_F9, SDL_SCANCODE_F9, KMOD_NONE, false, true, 0, 0x43, 0},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, false, true, 0, 0x44, 0},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, false, true, 0, 0x48, 0},
      {"lshift Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT, false, true, 0, 0x48, kL},
      {"lshift Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LSHIFT, false, true, 0, 0x4B, kL},
      {"lshift Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LSHIFT, false, true, 0, 0x4D, kL},
      {"lshift Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_LSHIFT, false, true, 0, 0x50, kL},
      {"scroll Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, true, true, 0, 0x48, kS},
      {"scroll Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true, true, 0, 0x4B, kS},
      {"scroll Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, true, true, 0, 0x4D, kS},
      {"scroll Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, true, true, 0, 0x50, kS},
      {"Ctrl+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LCTRL, false, true, 0, 0x5E, kC},
      {"right Ctrl+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_RCTRL, false, true, 0, 0x5E, kC},
      {"Ctrl+a", 'a', SDL_SCANCODE_A, KMOD_LCTRL, false, true, 1, 0x1E, kC},
      {"Alt+x", 'x', SDL_SCANCODE_X, KMOD_LALT, false, true, 0, 0x2D, kA},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, false, true, 0, 0x47, 0},
      {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, false, true, 0, 0x51, 0},
      {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, false, true, 0, 0x53, 0},
      {"keypad 8, Num Lock off", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, false, true, 0, 0x48, 0},
      // These come as text events, which carry the character.
      {"keypad 8, Num Lock on", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, false, false, 0, 0, 0},
      {"plain letter", 'a', SDL_SCANCODE_A, KMOD_NONE, false, false, 0, 0, 0},
      {"AltGr letter", 'q', SDL_SCANCODE_Q, KMOD_RALT | KMOD_MODE, false, false, 0, 0, kA},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t flags = sdlhost::FlagsForKeyEvent(c.mod, c.scancode, true, c.scroll_lock);
    EXPECT_EQ(flags, c.flags);
    // Both mod and flags are needed. Num Lock sets no bit in the flag byte, yet it decides whether
    // keypad 8 is an arrow; AltGr sets the same bit as Alt, yet its letter must give no stroke
    // here.
    const std::vector<BiosStroke> strokes = sdlhost::StrokesForKeyDown(c.sym, c.mod, flags);
    ASSERT_EQ(strokes.size(), c.gives_stroke ? 1u : 0u);
    if (!c.gives_stroke) continue;
    EXPECT_EQ(strokes[0].character, c.character);
    EXPECT_EQ(strokes[0].scan_code, c.scan);
  }
}

TEST(SdlKeyMapping, LeftAndRightShiftAreToldApartWithALetter) {
  struct Case {
    SDL_Scancode shift;
    uint16_t mod;
    uint8_t flags;
  };
  const Case cases[] = {
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, platform::kFlagLeftShift},
      {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, platform::kFlagRightShift},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The letter key while Shift is held: no stroke of its own; the text event brings "A".
    const uint8_t flags = sdlhost::FlagsForKeyEvent(c.mod, SDL_SCANCODE_A, true, false);
    EXPECT_EQ(flags, c.flags);
    EXPECT_TRUE(sdlhost::StrokesForKeyDown('a', c.mod, flags).empty());
    // Text carries neither modifiers nor a key, so the flag byte is handed over from the key press
    // and the scan code 0x1E has to be found from the character.
    const std::vector<BiosStroke> strokes = sdlhost::StrokesForText("A", flags);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].character, 'A');
    EXPECT_EQ(strokes[0].scan_code, 0x1E);
  }
}

// FlagsForKeyEvent corrects the modifier's own bit from scancode and down, since mod may lag
// behind. Left Shift going down with KMOD_NONE must already give 0x02.
TEST(SdlKeyMapping, ModifierKeysOwnEventsSetAndClearTheirBit) {
  struct Case {
    const char* name;
    uint16_t mod;
    SDL_Scancode scancode;
    bool down;
    bool scroll_lock;
    uint8_t flags;
  };
  // The two Shift keys have separate bits, 0x02 and 0x01, but both Ctrl keys share 0x04. Clearing
  // that shared bit whenever one Ctrl goes up would be wrong while the other is held, so the
  // fourth case keeps it.
  const Case cases[] = {
      // Reported with the state from before the key.
      {"left Shift pressed", KMOD_NONE, SDL_SCANCODE_LSHIFT, true, false, 0x02},
      {"left Shift released", KMOD_LSHIFT, SDL_SCANCODE_LSHIFT, false, false, 0x00},
      {"right Shift pressed", KMOD_NONE, SDL_SCANCODE_RSHIFT, true, false, 0x01},
      {"one Ctrl released, other held", KMOD_LCTRL | KMOD_RCTRL, SDL_SCANCODE_RCTRL, false, false,
       0x04},
      {"Alt released", KMOD_LALT, SDL_SCANCODE_LALT, false, false, 0x00},
      {"Scroll Lock on, Shift released", KMOD_LSHIFT, SDL_SCANCODE_LSHIFT, false, true, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sdlhost::FlagsForKeyEvent(c.mod, c.scancode, c.down, c.scroll_lock), c.flags);
  }
}

// The input is UTF-8 and its characters take 2, 1, 3 and 1 bytes, so it must be decoded rather
// than turned into strokes byte by byte.
TEST(SdlKeyMapping, TextBecomesCodePage866Characters) {
  const std::vector<BiosStroke> strokes = sdlhost::StrokesForText("Жa€?", 0);
  // The euro sign has no place in code page 866 and is dropped; a real question mark stays.
  ASSERT_EQ(strokes.size(), 3u);
  // The cast matters where char is signed: Cyrillic letters in code page 866 lie above 0x7F and
  // would compare as negative numbers.
  EXPECT_EQ(strokes[0].character, static_cast<uint8_t>(platform::Cp866("Ж")[0]));
  EXPECT_EQ(strokes[1].character, 'a');
  EXPECT_EQ(strokes[2].character, '?');
}

// Every page pixel, sampled at its centre in the window, maps back to itself.
void ExpectPixelCentresRoundTrip(int window_w, int window_h) {
  const Rect r = sdlhost::PictureRect(window_w, window_h);
  ASSERT_GT(r.w, 0);
  // Sides are whole pixels, so the ratio is only close: an area of 667 by 500 gives 2001 against
  // 2000.
  EXPECT_NEAR(r.w * 3, r.h * 4, 3) << "picture area is 4:3";
  int mismatches = 0;
  for (int py = 0; py < 350; ++py) {
    for (int px = 0; px < 640; ++px) {
      // Adding 0.5 aims at the middle of the page pixel, and the cast cuts down to a whole window
      // pixel: at 1280x960 page pixel (0, 0) is sampled at (1, 1). The area must be at least as
      // large as the page, or several page pixels would share one window pixel and could not all
      // map back.
      const int wx = r.x + static_cast<int>((px + 0.5) * r.w / 640);
      const int wy = r.y + static_cast<int>((py + 0.5) * r.h / 350);
      int mx = -1, my = -1;
      sdlhost::WindowToPage(r, wx, wy, mx, my);
      if (mx != px || my != py) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(SdlGeometry, WindowPointsMapToPagePixelsAtTwoSizes) {
  ExpectPixelCentresRoundTrip(1280, 960);
  ExpectPixelCentresRoundTrip(1000, 500);  // wider than 4:3: bars left and right

  struct Case {
    int window_w, window_h, wx, wy, px, py;
  };
  // In 1000x500 the area starts at column 166 and is 667 wide. Column 167 has its left edge at 1 *
  // 640 / 667 = 0.96 and its centre at 1.44, and page pixel 1 is expected. Points in the bars go
  // to the nearest edge: column 10 gives 0, column 999 gives 639, and in 640x700 rows 109 and 590
  // give 0 and 349.
  const Case cases[] = {
      {1280, 960, 0, 0, 0, 0},         {1280, 960, 1279, 959, 639, 349},
      {1280, 960, 640, 480, 320, 175}, {1280, 960, 1, 2, 0, 0},
      {1280, 960, 2, 3, 1, 1},         {1000, 500, 166, 0, 0, 0},
      {1000, 500, 167, 0, 1, 0},       {1000, 500, 10, 250, 0, 175},
      {1000, 500, 999, 499, 639, 349}, {640, 700, 320, 109, 320, 0},
      {640, 700, 320, 590, 320, 349},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h) + " at " +
                 std::to_string(c.wx) + "," + std::to_string(c.wy));
    int px = -1, py = -1;
    sdlhost::WindowToPage(sdlhost::PictureRect(c.window_w, c.window_h), c.wx, c.wy, px, py);
    EXPECT_EQ(px, c.px);
    EXPECT_EQ(py, c.py);
  }
}

TEST(SdlGeometry, PictureAreaIsCentredAndLetterboxed) {
  struct Case {
    int w, h;
    Rect expected;
  };
  // For 1000x500 the height is the limit: 500 * 4 / 3 rounds to 667, and half of the remaining 333
  // columns is cut down to 166. For 640x700 the width is the limit: 640 * 3 / 4 = 480, which
  // leaves 110 rows above and below.
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},
      {1000, 500, {166, 0, 667, 500}},
      {640, 700, {0, 110, 640, 480}},
  };
  for (const Case& c : cases) {
    const Rect r = sdlhost::PictureRect(c.w, c.h);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);
  }
}

TEST(SdlGeometry, SharpUpscaleCoversThePictureArea) {
  for (const Rect& r : {Rect{0, 0, 1280, 960}, Rect{0, 0, 640, 480}, Rect{5, 0, 667, 500},
                        Rect{0, 0, 3840, 2880}, Rect{0, 0, 320, 240}}) {
    int kx = 0, ky = 0;
    sdlhost::UpscaleFactors(r, kx, ky);
    // The smallest whole factors whose blocky image is at least as large as the area.
    EXPECT_GE(kx * 640, r.w);
    EXPECT_GE(ky * 350, r.h);
    // Rules out a factor one too large. For 1280x960 the factors are 2 and 3: 2 * 640 reaches 1280
    // exactly, while 2 * 350 = 700 falls short of 960 and 3 * 350 = 1050 covers it.
    EXPECT_TRUE(kx == 1 || (kx - 1) * 640 < r.w);
    EXPECT_TRUE(ky == 1 || (ky - 1) * 350 < r.h);
  }
}

TEST(SdlGeometry, InitialWindowFitsTheDesktop) {
  struct Case {
    int usable_w, usable_h, w, h;
  };
  // 1366x740 is wide enough for 1280 but not high enough for 960, so 800x600 is expected. A usable
  // size of 0x0 gives the default window, not an empty one. 300x260 cannot hold 640x480, and the
  // window shrinks to 283x212, still 4:3 within rounding.
  const Case cases[] = {
      {1920, 1050, 1280, 960}, {2560, 1400, 1280, 960}, {1366, 740, 800, 600},
      {1024, 560, 640, 480},   {0, 0, 1280, 960},       {300, 260, 283, 212},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usable_w) + "x" + std::to_string(c.usable_h));
    int w = 0, h = 0;
    sdlhost::InitialWindowSize(c.usable_w, c.usable_h, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

// SDL counts a turn away from the user as positive, so a normal event changes sign: -3 gives 3. A
// flipped event arrives with its sign already reversed and keeps it: 1 gives 1.
TEST(SdlWheel, NotchesTowardsTheUserArePositiveWhicheverWayTheSystemScrolls) {
  struct Case {
    int y;
    uint32_t direction;
    int turns;
  };
  const Case cases[] = {
      {-1, SDL_MOUSEWHEEL_NORMAL, 1},   {-3, SDL_MOUSEWHEEL_NORMAL, 3},
      {1, SDL_MOUSEWHEEL_NORMAL, -1},   {2, SDL_MOUSEWHEEL_NORMAL, -2},
      {0, SDL_MOUSEWHEEL_NORMAL, 0},    {1, SDL_MOUSEWHEEL_FLIPPED, 1},
      {-1, SDL_MOUSEWHEEL_FLIPPED, -1}, {0, SDL_MOUSEWHEEL_FLIPPED, 0},
  };
  for (const Case& c : cases) {
    SDL_MouseWheelEvent wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.x = 5;  // the horizontal wheel does nothing
    wheel.y = c.y;
    wheel.direction = c.direction;
    EXPECT_EQ(sdlhost::WheelTurns(wheel), c.turns) << c.y << " " << c.direction;
  }
}

// The parts keep a fixed order: name, game number, continuation year, told line, Scroll Lock. A
// number or year of 0 leaves its part out together with its separator.
TEST(WindowTitle, NamesTheGameNumberAndSaysScrollLockWhileItIsOn) {
  EXPECT_EQ(sdlhost::WindowTitle(false, 0), "Рыбный промысел");
  EXPECT_EQ(sdlhost::WindowTitle(true, 0), "Рыбный промысел - Scroll Lock");
  EXPECT_EQ(sdlhost::WindowTitle(false, 417), "Рыбный промысел - игра 417");
  EXPECT_EQ(sdlhost::WindowTitle(true, 99999), "Рыбный промысел - игра 99999 - Scroll Lock");
  EXPECT_EQ(sdlhost::WindowTitle(false, 417, 9), "Рыбный промысел - игра 417, продолжение, год 9");
  EXPECT_EQ(sdlhost::WindowTitle(true, 417, 15),
            "Рыбный промысел - игра 417, продолжение, год 15 - Scroll Lock");
  // The line told after the number, its dash and quotes plain for the desktop's title.
  EXPECT_EQ(sdlhost::WindowTitle(false, 417, 0, "Окно «Флот» уже открыто — оно под другими окнами"),
            "Рыбный промысел - игра 417 - Окно \"Флот\" уже открыто - оно под другими окнами");
  EXPECT_EQ(sdlhost::WindowTitle(true, 0, 0, "Год 1 закрыт"),
            "Рыбный промысел - Год 1 закрыт - Scroll Lock");
  EXPECT_EQ(sdlhost::WindowTitle(false, 417, 9, "Год 9 закрыт"),
            "Рыбный промысел - игра 417, продолжение, год 9 - Год 9 закрыт");
}

}  // namespace
