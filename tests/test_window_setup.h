// Shared set-up of the window manager tests: a fresh machine, the eight game windows as the
// start-up creates them, screen fills and captures, and a host that feeds scripted input.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "resources/messages.h"
#include "shell/game_windows.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace wintest {

// A white screen, the library in its default state, empty window tables, no mouse.
inline void FreshMachine() {
  platform::SetHost(nullptr);
  app::ResetAllLayers();
  graph::InitGraph();
  graph::SetHighGlyphTable(graph::kHighGlyphs8x8);
}

// A mouse driver with the pointer at (320, 175), buttons up.
inline void WithMouse() {
  platform::ResetMouseDriver(true);
  winmgr::ResetMouse();
}

// Window n registered and placed as the start-up does it.
inline void CreateGameWindow(int16_t n) {
  shell::DefineGameWindow(n);
}

inline void CreateGameWindows() {
  for (int16_t n = 1; n <= 8; ++n) CreateGameWindow(n);
}

inline int Pixel(int x, int y) {
  return platform::PixelColor(0, x, y);
}

// Text of the library's 8x8 font from (x, y): glyph pixels in ink, the rest of each cell in
// paper.
inline testing::AssertionResult TextAt(int x, int y, const std::string& text, int ink, int paper) {
  for (size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    const uint8_t* glyph =
        c < 128 ? &graph::kLowGlyphs8x8[c * 8] : &graph::kHighGlyphs8x8[(c - 128) * 8];
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const int px = x + 8 * static_cast<int>(k) + column;
        const int want = ((glyph[row] >> (7 - column)) & 1) != 0 ? ink : paper;
        if (Pixel(px, y + row) != want) {
          return testing::AssertionFailure() << "pixel (" << px << ", " << y + row << ") is "
                                             << Pixel(px, y + row) << ", not " << want;
        }
      }
    }
  }
  return testing::AssertionSuccess();
}

// Every byte of page 0 from a fixed pseudo-random sequence, so that any change shows.
inline void NoiseScreen(uint32_t seed = 12345) {
  for (int p = 0; p < platform::kPlanes; ++p) {
    for (int i = 0; i < platform::kPlaneBytes; ++i) {
      seed = seed * 1103515245u + 12345u;
      platform::Display.planes[0][p][i] = static_cast<uint8_t>(seed >> 16);
    }
  }
}

inline std::vector<uint8_t> PlanesOfPage0() {
  const auto* first = &platform::Display.planes[0][0][0];
  return std::vector<uint8_t>(first, first + platform::kPlanes * platform::kPlaneBytes);
}

// The first pixel where two page captures differ, or "" when they are identical.
inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) {
      const size_t offset = i % platform::kPlaneBytes;
      return "plane " + std::to_string(i / platform::kPlaneBytes) + " row " +
             std::to_string(offset / 80) + " byte column " + std::to_string(offset % 80);
    }
  }
  return a.size() == b.size() ? "" : "size";
}

// One scripted input: applied by the host once `after` polls have passed since the previous
// one was applied.
struct Step {
  enum class Kind { Mouse, Key, Flags } kind = Kind::Mouse;
  int x = 0, y = 0;
  uint16_t buttons = 0;
  uint8_t character = 0, scan = 0;
  uint8_t flags = 0;
  int after = 1;
};
inline Step MouseAt(int x, int y, uint16_t buttons, int after = 1) {
  Step s;
  s.x = x;
  s.y = y;
  s.buttons = buttons;
  s.after = after;
  return s;
}
inline Step Extended(uint8_t scan, int after = 1) {
  Step s;
  s.kind = Step::Kind::Key;
  s.scan = scan;
  s.after = after;
  return s;
}
inline Step Character(uint8_t c, int after = 1) {
  Step s;
  s.kind = Step::Kind::Key;
  s.character = c;
  s.after = after;
  return s;
}
inline Step Flags(uint8_t flags, int after = 1) {
  Step s;
  s.kind = Step::Kind::Flags;
  s.flags = flags;
  s.after = after;
  return s;
}

constexpr uint8_t kScanUp = 0x48, kScanLeft = 0x4B, kScanRight = 0x4D, kScanDown = 0x50;

// Feeds the steps one per poll (or after the polls they ask for) and keeps a capture of page 0
// at every Delay. A loop that outlives its script fails the test instead of hanging.
class ScriptHost : public platform::NullHost {
 public:
  explicit ScriptHost(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}
  void Poll() override {
    NullHost::Poll();
    ++polls_since_;
    if (steps_.empty()) {
      if (++idle_ > kIdleLimit) throw std::runtime_error("input script ran out");
      return;
    }
    if (polls_since_ < steps_.front().after) return;
    const Step s = steps_.front();
    steps_.pop_front();
    polls_since_ = 0;
    switch (s.kind) {
      case Step::Kind::Mouse:
        platform::MouseInput(s.x, s.y, s.buttons);
        break;
      case Step::Kind::Key:
        platform::PushKey(s.character, s.scan);
        break;
      case Step::Kind::Flags:
        platform::SetKeyboardFlags(s.flags);
        break;
    }
  }
  void Wait(uint32_t ms) override {
    NullHost::Wait(ms);
    frames.push_back(PlanesOfPage0());
  }
  bool Finished() const { return steps_.empty(); }
  std::vector<std::vector<uint8_t>> frames;

 private:
  static constexpr int kIdleLimit = 100000;
  std::deque<Step> steps_;
  int polls_since_ = 0;
  int idle_ = 0;
};

// Installs a host for the length of a test.
class HostScope {
 public:
  explicit HostScope(platform::Host* host) { platform::SetHost(host); }
  ~HostScope() { platform::SetHost(nullptr); }
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;
};

// Runs fn as the program and returns what it printed; code receives the exit code.
inline std::string RunAsProgram(void (*fn)(), int& code) {
  resources::MessageFile.MessagesLoaded = true;
  for (int k = 1; k <= 10; ++k) resources::MessageFile.Messages[k] = "line " + std::to_string(k);
  testing::internal::CaptureStdout();
  code = platform::RunProgram(fn);
  return testing::internal::GetCapturedStdout();
}

}  // namespace wintest
