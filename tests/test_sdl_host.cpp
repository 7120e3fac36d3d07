// The desktop backend on SDL's dummy video driver, fed with SDL events: keys reach the BIOS
// buffer with the modifiers that were down with them, closing the window asks through F9, a
// quick click is not lost, and the speaker plays a square wave of the asked frequency.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_host.h"
#include "support.h"

namespace {

class SdlHostTest : public ::testing::Test {
 protected:
  void Start(const char* audio_driver) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audio_driver, 1);
    std::string error;
    ASSERT_TRUE(host_.Open(error)) << error;
    platform::ResetMachine();
    platform::ResetMouseDriver(true);
    platform::SetHost(&host_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    platform::SetHost(nullptr);
    host_.Close();
    platform::ResetMachine();
  }

  static void Key(SDL_EventType type, SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void Tap(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
    Key(SDL_KEYDOWN, sym, scancode, mod);
    Key(SDL_KEYUP, sym, scancode, mod);
  }

  sdlhost::SdlHost host_;
};

struct Stroke {
  uint8_t character, scan, flags;
};

// Reads one stroke the way the game does: the key, then the flag byte.
Stroke ReadStroke() {
  EXPECT_TRUE(platform::KeyPressed());
  Stroke s{platform::ReadKey(), 0, 0};
  s.scan = s.character == 0 ? platform::ReadKey() : 0;
  s.flags = platform::KeyboardFlags();
  return s;
}

TEST_F(SdlHostTest, EachKeyIsReadWithTheModifiersThatWereDownWithIt) {
  Start("dummy");
  // All queued before the game looks: Shift is already up again when it reads the first key.
  Key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
  Tap(SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT);
  Key(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE);
  Key(SDL_KEYDOWN, SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE);
  Key(SDL_KEYUP, SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE);
  Tap(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE);
  Key(SDL_KEYDOWN, SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE);
  Key(SDL_KEYUP, SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE);
  Tap(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  Key(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT);
  Key(SDL_KEYDOWN, 'a', SDL_SCANCODE_A, KMOD_RSHIFT);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "A", sizeof text.text.text);
  SDL_PushEvent(&text);

  const Stroke expected[] = {
      {0, 0x48, platform::kFlagLeftShift},   // Shift+Up: resizes
      {0, 0x4B, platform::kFlagScrollLock},  // Scroll Lock+Left: moves
      {13, 0, 0},                            // Enter after Scroll Lock went off: finishes
      {'A', 0, platform::kFlagRightShift},   // a capital with the right Shift
  };
  for (const Stroke& want : expected) {
    SCOPED_TRACE(static_cast<int>(want.character) * 256 + want.scan);
    const Stroke got = ReadStroke();
    EXPECT_EQ(got.character, want.character);
    EXPECT_EQ(got.scan, want.scan);
    EXPECT_EQ(got.flags, want.flags);
  }
  EXPECT_FALSE(platform::KeyPressed());
}

TEST_F(SdlHostTest, ClosingTheWindowAsksThroughF9Once) {
  Start("dummy");
  // With Scroll Lock on, a real F9 would read as 4067, which asks nothing.
  Tap(SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  SDL_PushEvent(&quit);
  const Stroke got = ReadStroke();
  EXPECT_EQ(got.character, 0);
  EXPECT_EQ(got.scan, 0x43);
  EXPECT_EQ(got.flags, 0);
  EXPECT_FALSE(platform::KeyPressed()) << "the second close, while the first was unread";
  EXPECT_EQ(platform::KeyboardFlags(), platform::kFlagScrollLock);
}

TEST_F(SdlHostTest, AQuickClickIsReportedOnceAtItsPagePixel) {
  Start("dummy");
  SDL_SetWindowSize(host_.window(), 1280, 960);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 641;
  e.button.y = 481;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  platform::CurrentHostPoll();  // press and release arrive in the same poll

  uint16_t state = 0, count = 0, x = 0, y = 0;
  platform::MouseFnPressInfo(0, state, count, x, y);
  EXPECT_EQ(state & 1, 1) << "the press is reported although the button is already up";
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 175);
  platform::MouseFnPressInfo(0, state, count, x, y);
  EXPECT_EQ(state & 1, 0);
  EXPECT_EQ(count, 0);
}

TEST_F(SdlHostTest, SpeakerPlaysASquareWaveOfTheToneAndStops) {
  const std::string dir = testsupport::MakeScratchDir("sdl_speaker");
  const std::string file = dir + "/speaker.raw";
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Start("disk");
  if (!host_.audio_open()) GTEST_SKIP() << "SDL's disk audio driver is not available";
  platform::Sound(440);
  platform::Delay(400);
  platform::NoSound();
  platform::Delay(100);
  platform::SetHost(nullptr);
  host_.Close();
  unsetenv("SDL_DISKAUDIOFILE");

  std::string bytes;
  ASSERT_TRUE(testsupport::ReadFileBytes(file, bytes));
  std::vector<int16_t> samples(bytes.size() / 2, 0);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  // The sounding stretch: from the first to the last non-zero sample.
  size_t first = 0, last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (last == 0) first = i;
    last = i;
  }
  ASSERT_GT(last, first + 44100 / 10) << "at least a tenth of a second sounded";
  int rises = 0, other_levels = 0;
  for (size_t i = first + 1; i <= last; ++i) {
    if (samples[i - 1] < 0 && samples[i] > 0) ++rises;
    if (samples[i] != samples[first] && samples[i] != -samples[first]) ++other_levels;
  }
  EXPECT_EQ(other_levels, 0) << "a square wave has two levels";
  const double hz = rises * 44100.0 / static_cast<double>(last - first);
  EXPECT_NEAR(hz, 440.0, 440.0 * 0.02);
}

}  // namespace
