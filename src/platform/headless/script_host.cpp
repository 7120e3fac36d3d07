#include "platform/headless/script_host.h"

#include <cstdio>
#include <iterator>
#include <sstream>

#include "platform/bios_keys.h"
#include "platform/cp866.h"
#include "platform/data_file.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/publish_file.h"

namespace headless {
namespace {

constexpr uint32_t kBusyPollLimit = 200000;  // a key nobody reads must not stall the script
// Nor a press that no loop asks about (a keyboard move reads no mouse); the main loop asks at
// every turn.
constexpr uint32_t kPressPollLimit = 100;
// A loop that sees the release polls a few times more before it is done (the move loop reads
// the keyboard after the button); the next line belongs after it, not inside it.
constexpr int kReleaseSettlePolls = 4;

// The lines that reach the game as a key, a button press or a wheel turn; a release, a move or
// a wait is no new command.
bool IsInput(ScriptVerb verb) {
  return verb == ScriptVerb::Key || verb == ScriptVerb::Text || verb == ScriptVerb::Click ||
         verb == ScriptVerb::Down || verb == ScriptVerb::Wheel;
}

}  // namespace

bool OutputTargetAllowed(const std::string& path) {
  // A link's target is not ours to replace; a FIFO, a device or a directory is nobody's picture.
  if (!platform::ReplaceableName(path)) return false;
  const platform::FileIdentity target = platform::IdentifyFile(path);
  if (!target.exists) return true;  // a new file
  for (const char* name : platform::kDataFileNames) {
    const platform::FileIdentity data = platform::IdentifyFile(name);
    if (data.exists && data.device == target.device && data.file == target.file) return false;
  }
  return true;
}

ScriptHost::ScriptHost(std::vector<std::string> lines, DumpWriter dump, Keeper keeper)
    : dump_(dump), keeper_(keeper) {
  if (!ParseScript(lines, commands_, error_)) return;
  // The directory the runner was started in, to which relative output names belong.
  const std::string start = platform::CurrentDirectory();
  for (ScriptCommand& c : commands_) {
    const bool output =
        c.verb == ScriptVerb::Shot || c.verb == ScriptVerb::Dump || c.verb == ScriptVerb::Keep;
    if (output && !c.text.empty() && !platform::IsAbsolutePath(c.text) && !start.empty()) {
      c.text = platform::PathUnder(start, c.text);
    }
    const char* missing = c.verb == ScriptVerb::Dump && dump_ == nullptr     ? "writes no dumps"
                          : c.verb == ScriptVerb::Keep && keeper_ == nullptr ? "keeps no games"
                                                                             : nullptr;
    if (missing != nullptr) {
      error_ = "line " + std::to_string(c.line) + ": this runner " + missing + ": \"" +
               QuoteLine(lines[static_cast<size_t>(c.line - 1)]) + "\"";
      return;
    }
  }
}

void ScriptHost::Prepare() {
  for (; next_ < commands_.size(); ++next_) {
    const ScriptCommand& c = commands_[next_];
    if (c.verb == ScriptVerb::Clock) {
      now_ms_ = c.number;
    } else if (c.verb == ScriptVerb::Heap) {
      heap_capacity_ = static_cast<uint32_t>(c.number);
    } else if (c.verb == ScriptVerb::NoMouse) {
      mouse_ = false;
    } else if (c.verb == ScriptVerb::Game) {
      game_number_ = static_cast<uint32_t>(c.number);
    } else if (c.verb == ScriptVerb::Continue) {
      continue_file_ = c.text;
      continue_line_ = c.line;
    } else if (c.verb == ScriptVerb::Keep) {
      if (!OutputTargetAllowed(c.text)) {
        error_ = "line " + std::to_string(c.line) + ": cannot write " + c.text;
        return;
      }
      keeper_(c.text);  // a keep among the settings is not yet an event
    } else if (c.verb == ScriptVerb::Name) {
      player_name_ = c.text;
    } else if (c.verb == ScriptVerb::Sea) {
      sea_computers_.clear();
      std::istringstream words(c.text);
      for (std::string w; words >> w;) sea_computers_.push_back(w);
    } else {
      break;
    }
  }
}

void ScriptHost::Tone(uint32_t hz) {
  tone_hz_ = hz;
}
void ScriptHost::Silence() {
  tone_hz_ = 0;
}

void ScriptHost::Wait(uint32_t ms) {
  now_ms_ += ms;
}

void ScriptHost::Poll() {
  now_ms_ += 1;
  if (now_ms_ < wait_until_ms_) return;
  if (click_phase_ > 0 && --click_phase_ == 0) {  // the button of a click was held for one poll
    platform::MouseInput(platform::Mouse.x, platform::Mouse.y,
                         static_cast<uint16_t>(platform::Mouse.buttons & ~platform::kMouseLeft));
    settle_polls_ = kReleaseSettlePolls;
    return;
  }
  if (click_phase_ > 0) return;
  if (settle_polls_ > 0) {
    --settle_polls_;
    return;
  }
  const bool key_pending = !platform::KeyBufferEmpty();
  if (key_pending || platform::MousePressPending() || platform::MouseWheelPending()) {
    waits_.Reset();
    if (++busy_polls_ < (key_pending ? kBusyPollLimit : kPressPollLimit)) return;
  } else if (!waits_.EmptyPoll()) {
    return;
  }
  busy_polls_ = 0;
  waits_.Reset();
  TakeLine();
}

void ScriptHost::TakeLine() {
  if (flags_temporary_) {
    platform::SetKeyboardFlags(base_flags_);
    flags_temporary_ = false;
  }
  if (next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_++];
    if (IsInput(c.verb)) notice_.InputDelivered();
    if (!Execute(c)) {
      error_ = "line " + std::to_string(c.line) + ": cannot write " + c.text;
      std::fprintf(stderr, "fishery-script: %s\n", error_.c_str());
      std::fflush(stdout);
      platform::EndProgram(kOutputFailed);
    }
    return;
  }
  std::printf("script ended\n");
  std::fflush(stdout);
  platform::EndProgram(0);
}

bool ScriptHost::Execute(const ScriptCommand& c) {
  switch (c.verb) {
    case ScriptVerb::Key: {
      const uint8_t flags = static_cast<uint8_t>(base_flags_ | c.modifiers);
      platform::BiosStroke stroke;
      platform::SetKeyboardFlags(flags);
      flags_temporary_ = flags != base_flags_;
      if (platform::TranslateKey(c.key, c.character, flags, stroke)) {
        platform::PushKey(stroke.character, stroke.scan_code);
      }
      return true;
    }
    case ScriptVerb::ScrollLock:
      if (c.on) {
        base_flags_ |= platform::kFlagScrollLock;
      } else {
        base_flags_ &= static_cast<uint8_t>(~platform::kFlagScrollLock);
      }
      platform::SetKeyboardFlags(base_flags_);
      return true;
    case ScriptVerb::Text:
      for (char ch : c.text) platform::PushKey(static_cast<uint8_t>(ch), 0);
      return true;
    case ScriptVerb::Mouse:
    case ScriptVerb::Click:
      platform::MouseInput(c.x, c.y, platform::Mouse.buttons);
      if (c.verb == ScriptVerb::Click) {
        platform::MouseInput(c.x, c.y,
                             static_cast<uint16_t>(platform::Mouse.buttons | platform::kMouseLeft));
        click_phase_ = 2;
      }
      return true;
    case ScriptVerb::Down:
    case ScriptVerb::Up: {
      const uint16_t b = platform::Mouse.buttons;
      platform::MouseInput(
          platform::Mouse.x, platform::Mouse.y,
          static_cast<uint16_t>(c.verb == ScriptVerb::Down ? (b | platform::kMouseLeft)
                                                           : (b & ~platform::kMouseLeft)));
      if (c.verb == ScriptVerb::Up) settle_polls_ = kReleaseSettlePolls;
      return true;
    }
    case ScriptVerb::Wheel:
      platform::MouseWheelInput(c.turns);
      return true;
    case ScriptVerb::Wait:
      wait_until_ms_ = now_ms_ + c.number;
      return true;
    case ScriptVerb::Shot:
      return OutputTargetAllowed(c.text) && WriteShot(c.text);
    case ScriptVerb::Dump:
      if (!OutputTargetAllowed(c.text)) return false;
      notice_.Update(now_ms_);
      return dump_(c.text, notice_.text());
    case ScriptVerb::Keep:
      if (!OutputTargetAllowed(c.text)) return false;
      keeper_(c.text);
      return true;
    case ScriptVerb::Clock:
    case ScriptVerb::Continue:
    case ScriptVerb::Heap:
    case ScriptVerb::NoMouse:
    case ScriptVerb::Game:
    case ScriptVerb::Name:
    case ScriptVerb::Sea:
      break;  // the parser keeps settings before the first event, where Prepare took them
  }
  return true;
}

}  // namespace headless
