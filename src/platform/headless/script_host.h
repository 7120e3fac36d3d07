// The scripted backend: a virtual clock and an input queue fed by a runner script.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace headless {

class ScriptHost : public platform::Host {
 public:
  // Leading `clock`, `heap` and `nomouse` lines are applied at once (see Prepare).
  explicit ScriptHost(std::vector<std::string> lines);

  // Applies the settings that must come before the first event: the machine is reset, the
  // mouse driver installed (unless `nomouse`), the heap capacity and the clock set.
  void Prepare();

  void Poll() override;
  void Wait(uint32_t ms) override;
  uint32_t MillisecondsSinceMidnight() override { return now_ms_ % 86400000u; }
  void Tone(uint32_t hz) override;
  void Silence() override;
  void GraphicsMode(bool on) override { graphics_ = on; }

  bool graphics() const { return graphics_; }
  uint32_t tone_hz() const { return tone_hz_; }
  int line_number() const { return static_cast<int>(next_); }
  // Set when a script line could not be understood; the runner reports it.
  const std::string& error() const { return error_; }

 private:
  void TakeLine();
  bool Execute(const std::string& line);

  std::vector<std::string> lines_;
  size_t next_ = 0;
  uint64_t now_ms_ = 10ull * 3600000ull;  // 10:00:00.00
  uint64_t wait_until_ms_ = 0;
  uint8_t base_flags_ = 0;  // Scroll Lock state; key modifiers apply to one key only
  bool flags_temporary_ = false;
  int click_phase_ = 0;   // polls left until a click's button is released
  int settle_polls_ = 0;  // polls the game has, after a release, to leave its drag or wait loop
  uint32_t busy_polls_ = 0;
  uint32_t idle_polls_ = 0;
  uint32_t tone_hz_ = 0;
  bool graphics_ = false;
  bool mouse_ = true;
  uint32_t heap_capacity_ = 0;
  std::string error_;
};

// The visible page as a 640x350 RGB PNG in the palette's colours. Returns false on failure.
bool WriteShot(const std::string& path);
// The state dump as JSON text.
std::string StateDumpJson();
bool WriteDump(const std::string& path);

}  // namespace headless
