// The scripted backend: a virtual clock and an input queue fed by a runner script.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/script_parser.h"
#include "platform/host.h"
#include "platform/notice_line.h"
#include "platform/pacing.h"

namespace headless {

class ScriptHost : public platform::Host {
 public:
  // Writes the state dump of a `dump` line, with the line the player is being told beside the
  // picture ("" for none); false when the file could not be written.
  using DumpWriter = bool (*)(const std::string& path, const std::string& notice);
  // Takes the file of a `keep` line: the closed years from then on are kept there.
  using Keeper = void (*)(const std::string& path);
  // Exit code of a run stopped because a shot or dump could not be written.
  static constexpr int kOutputFailed = 3;

  // Parses the whole script; a bad line leaves error() set and the host must not run. Relative
  // shot and dump names are taken from the directory the host is made in.
  explicit ScriptHost(std::vector<std::string> lines, DumpWriter dump = nullptr,
                      Keeper keeper = nullptr);

  // Takes the settings that come before the first event: the clock is set here, the others
  // are read below for the start of the game. A `keep` there that names no place a file can be
  // written leaves error().
  void Prepare();
  bool mouse() const { return mouse_; }                      // false after `nomouse`
  uint32_t heap_capacity() const { return heap_capacity_; }  // 0: none asked for
  uint32_t game_number() const { return game_number_; }      // 0: none asked for
  // The file of a `continue` line (after Prepare), "" for none, and its line number.
  const std::string& continue_file() const { return continue_file_; }
  int continue_line() const { return continue_line_; }
  const std::string& player_name() const { return player_name_; }  // "" when none is given
  // The behaviours a `sea` line names, one word each; empty: the single game.
  const std::vector<std::string>& sea_computers() const { return sea_computers_; }

  void Poll() override;
  void Wait(uint32_t ms) override;
  uint32_t MillisecondsSinceMidnight() override { return now_ms_ % 86400000u; }
  void Tone(uint32_t hz) override;
  void Silence() override;
  void GraphicsMode(bool on) override { graphics_ = on; }
  // Kept for the dump, on the virtual clock: a script always sees the same line.
  void TellPlayer(std::string_view utf8) override { notice_.Tell(utf8, now_ms_); }

  bool graphics() const { return graphics_; }
  uint32_t tone_hz() const { return tone_hz_; }
  // "line N: ..." for a script that could not be parsed or an output that was not written.
  const std::string& error() const { return error_; }

 private:
  void TakeLine();
  bool Execute(const ScriptCommand& command);  // false when an output was not written

  std::vector<ScriptCommand> commands_;
  DumpWriter dump_ = nullptr;
  Keeper keeper_ = nullptr;
  std::string continue_file_;
  int continue_line_ = 0;
  size_t next_ = 0;
  uint64_t now_ms_ = 10ull * 3600000ull;  // 10:00:00.00
  uint64_t wait_until_ms_ = 0;
  uint8_t base_flags_ = 0;  // Scroll Lock state; key modifiers apply to one key only
  bool flags_temporary_ = false;
  int click_phase_ = 0;   // polls left until a click's button is released
  int settle_polls_ = 0;  // polls the game has, after a release, to leave its drag or wait loop
  uint32_t busy_polls_ = 0;
  platform::WaitDetector waits_;
  uint32_t tone_hz_ = 0;
  platform::NoticeLine notice_;
  bool graphics_ = false;
  bool mouse_ = true;
  uint32_t heap_capacity_ = 0;
  uint32_t game_number_ = 0;
  std::string player_name_;
  std::vector<std::string> sea_computers_;
  std::string error_;
};

// Whether a shot or dump may be written to path: a new name or a regular file that is none of
// the game's data files in the current directory.
bool OutputTargetAllowed(const std::string& path);

// The visible page as a 640x350 RGB PNG in the palette's colours. Returns false on failure.
bool WriteShot(const std::string& path);

}  // namespace headless
