// The runner's script language, parsed and checked as a whole before the game starts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios_keys.h"

namespace headless {

enum class ScriptVerb {
  // Settings: only before the first event.
  Clock,
  Heap,
  NoMouse,
  Game,
  Continue,  // the game starts from the kept game in a file
  Name,      // the player's name
  Sea,       // the game is one company of a sea with computer companies
  // Events and outputs.
  Key,
  ScrollLock,
  Text,
  Mouse,
  Down,
  Up,
  Click,
  Wheel,
  Wait,
  Shot,
  Dump,
  Keep,  // from here on each closed year keeps the game in a file; not an event
};

// A wait of more than one day of virtual time is refused: it only repeats the clock's cycle, and
// every virtual millisecond costs a poll of the game.
constexpr uint64_t kMaxWaitMs = 86400000;
// Computer companies a `sea` line names, at most: with the player's, a sea's sixty.
constexpr size_t kMaxSeaComputers = 59;

// Turns of the wheel in one line, either way.
constexpr int kMaxWheelTurns = 1000;

struct ScriptCommand {
  int line = 0;  // 1-based line number in the script
  ScriptVerb verb = ScriptVerb::Key;
  uint64_t number = 0;  // clock: ms since midnight; heap: bytes; game: number; wait: ms
  int x = 0, y = 0;     // mouse, click
  int turns = 0;        // wheel: notches, positive towards the user (the text moves up)
  bool on = false;      // scrolllock
  platform::PcKey key = platform::PcKey::None;
  uint8_t character = 0;  // key: the code page 866 character of PcKey::Character
  uint8_t modifiers = 0;  // key: shift/ctrl/alt flags held for this key only
  std::string text;       // text: code page 866 characters; shot, dump, keep, continue: the file;
                          // name: the player's name as written (UTF-8, cleaned where used);
                          // sea: the computer companies' behaviours, one word each
};

// Parses every line (a byte-order mark may open the first); on the first bad one returns false with
// error "line N: what: \"quote\"".
bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptCommand>& commands,
                 std::string& error);

// The lines of a script file (a regular file of at most 16 MB); false with a one-line reason.
bool ReadScriptFile(const std::string& path, std::vector<std::string>& lines, std::string& why);

// The line as quoted in messages: control bytes escaped, cut after 80 characters.
std::string QuoteLine(const std::string& line);

}  // namespace headless
