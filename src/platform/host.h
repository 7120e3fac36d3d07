// The seam between the emulated machine and a backend (desktop window or script).
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

class Host {
 public:
  virtual ~Host() = default;
  // The game asks for input. The backend delivers what is queued (PushKey, SetKeyboardFlags,
  // MouseInput), presents a changed picture when due, and sleeps a little when nothing is
  // pending. The only place where the program yields.
  virtual void Poll() = 0;
  // Delay: present the picture, then let the time pass.
  virtual void Wait(uint32_t ms) = 0;
  virtual uint32_t MillisecondsSinceMidnight() = 0;
  virtual void Tone(uint32_t hz) = 0;
  virtual void Silence() = 0;
  // Graphics mode entered (true) or left for the text mode (false).
  virtual void GraphicsMode(bool on) = 0;
  // A short line (UTF-8) that says what the last command did or why it did nothing, for the
  // player to read beside the picture (window title, a line under the canvas), never in it.
  // A host without such a place ignores it; NoticeLine (notice_line.h) says how long it stays.
  virtual void TellPlayer(std::string_view utf8) { (void)utf8; }
};

// A host that does nothing and whose clock only moves when told; the default until a backend
// is installed, and handy in unit tests.
class NullHost : public Host {
 public:
  void Poll() override { now_ms += 1; }
  void Wait(uint32_t ms) override { now_ms += ms; }
  uint32_t MillisecondsSinceMidnight() override { return now_ms % 86400000u; }
  void Tone(uint32_t hz) override { tone_hz = hz; }
  void Silence() override { tone_hz = 0; }
  void GraphicsMode(bool on) override { graphics = on; }
  uint32_t now_ms = 36000000;  // 10:00
  uint32_t tone_hz = 0;
  bool graphics = false;
};

void SetHost(Host* host);  // nullptr restores the null host
Host& CurrentHost();

// Hands a line for beside the picture to the current host (Host::TellPlayer).
void TellPlayer(std::string_view utf8);

// Resets every machine part (display, keyboard, mouse driver, heap, exit hooks, graphics state).
void ResetMachine();

// Runs the game's entry under the current host: catches the program end, runs the exit hooks,
// leaves graphics mode and returns the exit code.
int RunProgram(void (*entry)());

}  // namespace platform
