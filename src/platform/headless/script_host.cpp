#include "platform/headless/script_host.h"

#include <cstdio>
#include <sstream>

#include "platform/bios_keys.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace headless {
namespace {

constexpr uint32_t kBusyPollLimit = 200000;  // a key nobody reads must not stall the script
// Nor a press that no loop asks about (a keyboard move reads no mouse); the main loop asks at
// every turn.
constexpr uint32_t kPressPollLimit = 100;
// A loop that sees the release polls a few times more before it is done (the move loop reads
// the keyboard after the button); the next line belongs after it, not inside it.
constexpr int kReleaseSettlePolls = 4;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool ParseClock(const std::string& text, uint64_t& ms) {
  int h = 0, m = 0, s = 0, hs = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &s, &hs) < 3) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || hs < 0 || hs > 99) return false;
  ms = ((static_cast<uint64_t>(h) * 60 + m) * 60 + s) * 1000 + static_cast<uint64_t>(hs) * 10;
  return true;
}

struct NamedKey {
  const char* name;
  platform::PcKey key;
};
const NamedKey kKeys[] = {
    {"F1", platform::PcKey::F1},     {"F2", platform::PcKey::F2},
    {"F3", platform::PcKey::F3},     {"F4", platform::PcKey::F4},
    {"F5", platform::PcKey::F5},     {"F6", platform::PcKey::F6},
    {"F7", platform::PcKey::F7},     {"F8", platform::PcKey::F8},
    {"F9", platform::PcKey::F9},     {"F10", platform::PcKey::F10},
    {"Up", platform::PcKey::Up},     {"Down", platform::PcKey::Down},
    {"Left", platform::PcKey::Left}, {"Right", platform::PcKey::Right},
    {"Tab", platform::PcKey::Tab},   {"Enter", platform::PcKey::Enter},
    {"Esc", platform::PcKey::Esc},   {"Home", platform::PcKey::Home},
    {"End", platform::PcKey::End},   {"PgUp", platform::PcKey::PgUp},
    {"PgDn", platform::PcKey::PgDn}, {"Insert", platform::PcKey::Insert},
    {"Delete", platform::PcKey::Delete}, {"Backspace", platform::PcKey::Backspace},
};

}  // namespace

ScriptHost::ScriptHost(std::vector<std::string> lines) : lines_(std::move(lines)) {}

void ScriptHost::Prepare() {
  // Settings allowed before the first event only.
  while (next_ < lines_.size()) {
    const std::string line = Trim(lines_[next_]);
    std::istringstream in(line);
    std::string verb, arg;
    in >> verb >> arg;
    if (line.empty() || line[0] == '#') {
      ++next_;
    } else if (verb == "clock") {
      if (!ParseClock(arg, now_ms_)) error_ = "bad clock line: " + line;
      ++next_;
    } else if (verb == "heap") {
      heap_capacity_ = static_cast<uint32_t>(std::strtoul(arg.c_str(), nullptr, 10));
      ++next_;
    } else if (verb == "nomouse") {
      mouse_ = false;
      ++next_;
    } else {
      break;
    }
  }
  platform::ResetMachine();
  platform::ResetMouseDriver(mouse_);
  if (heap_capacity_ != 0) platform::HeapReset(heap_capacity_);
}

void ScriptHost::Tone(uint32_t hz) { tone_hz_ = hz; }
void ScriptHost::Silence() { tone_hz_ = 0; }

void ScriptHost::Wait(uint32_t ms) { now_ms_ += ms; }

void ScriptHost::Poll() {
  now_ms_ += 1;
  if (now_ms_ < wait_until_ms_) return;
  if (click_phase_ > 0 && --click_phase_ == 0) {  // the button of a click was held for one poll
    platform::MouseInput(platform::Mouse.x, platform::Mouse.y,
                         static_cast<uint16_t>(platform::Mouse.buttons & ~1u));
    settle_polls_ = kReleaseSettlePolls;
    return;
  }
  if (click_phase_ > 0) return;
  if (settle_polls_ > 0) {
    --settle_polls_;
    return;
  }
  const bool key_pending = !platform::KeyBufferEmpty();
  if (key_pending || platform::Mouse.left_unreported) {
    idle_polls_ = 0;
    if (++busy_polls_ < (key_pending ? kBusyPollLimit : kPressPollLimit)) return;
  } else if (++idle_polls_ < 2) {
    // One empty poll is a check (draining the keyboard, say); a second one in a row is a wait.
    return;
  }
  busy_polls_ = 0;
  idle_polls_ = 0;
  TakeLine();
}

void ScriptHost::TakeLine() {
  if (flags_temporary_) {
    platform::SetKeyboardFlags(base_flags_);
    flags_temporary_ = false;
  }
  while (next_ < lines_.size()) {
    const std::string line = Trim(lines_[next_++]);
    if (line.empty() || line[0] == '#') continue;
    if (!Execute(line)) {
      error_ = "line " + std::to_string(next_) + ": cannot understand \"" + line + "\"";
      std::fprintf(stderr, "fishery-script: %s\n", error_.c_str());
      platform::EndProgram(2);
    }
    return;
  }
  std::printf("script ended\n");
  std::fflush(stdout);
  platform::EndProgram(0);
}

bool ScriptHost::Execute(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  std::string rest;
  std::getline(in, rest);
  rest = Trim(rest);
  if (verb == "key") {
    std::string name = rest;
    uint8_t flags = base_flags_;
    for (;;) {
      const size_t plus = name.find('+');
      if (plus == std::string::npos || plus + 1 >= name.size()) break;
      const std::string mod = name.substr(0, plus);
      if (mod == "lshift") flags |= platform::kFlagLeftShift;
      else if (mod == "rshift") flags |= platform::kFlagRightShift;
      else if (mod == "ctrl") flags |= platform::kFlagCtrl;
      else if (mod == "alt") flags |= platform::kFlagAlt;
      else break;
      name = name.substr(plus + 1);
    }
    platform::PcKey key = platform::PcKey::None;
    uint8_t ch = 0;
    for (const NamedKey& k : kKeys) {
      if (name == k.name) key = k.key;
    }
    if (key == platform::PcKey::None) {
      const std::string cp = platform::Cp866(name);
      if (cp.size() != 1) return false;
      key = platform::PcKey::Character;
      ch = static_cast<uint8_t>(cp[0]);
    }
    platform::BiosStroke stroke;
    platform::SetKeyboardFlags(flags);
    flags_temporary_ = flags != base_flags_;
    if (platform::TranslateKey(key, ch, flags, stroke)) {
      platform::PushKey(stroke.character, stroke.scan_code);
    }
    return true;
  }
  if (verb == "scrolllock") {
    if (rest == "on") base_flags_ |= platform::kFlagScrollLock;
    else if (rest == "off") base_flags_ &= static_cast<uint8_t>(~platform::kFlagScrollLock);
    else return false;
    platform::SetKeyboardFlags(base_flags_);
    return true;
  }
  if (verb == "text") {
    const std::string cp = platform::Cp866(rest);
    for (char c : cp) platform::PushKey(static_cast<uint8_t>(c), 0);
    return true;
  }
  if (verb == "mouse" || verb == "click") {
    int x = 0, y = 0;
    std::istringstream args(rest);
    if (!(args >> x >> y)) return false;
    platform::MouseInput(x, y, platform::Mouse.buttons);
    if (verb == "click") {
      platform::MouseInput(x, y, static_cast<uint16_t>(platform::Mouse.buttons | 1));
      click_phase_ = 2;
    }
    return true;
  }
  if (verb == "down" || verb == "up") {
    const uint16_t b = platform::Mouse.buttons;
    platform::MouseInput(platform::Mouse.x, platform::Mouse.y,
                         static_cast<uint16_t>(verb == "down" ? (b | 1) : (b & ~1u)));
    if (verb == "up") settle_polls_ = kReleaseSettlePolls;
    return true;
  }
  if (verb == "wait") {
    char* end = nullptr;
    const unsigned long ms = std::strtoul(rest.c_str(), &end, 10);
    if (rest.empty() || *end != '\0') return false;
    wait_until_ms_ = now_ms_ + ms;
    return true;
  }
  if (verb == "shot") {
    if (!WriteShot(rest)) std::fprintf(stderr, "fishery-script: cannot write %s\n", rest.c_str());
    return true;
  }
  if (verb == "dump") {
    if (!WriteDump(rest)) std::fprintf(stderr, "fishery-script: cannot write %s\n", rest.c_str());
    return true;
  }
  return false;  // clock, heap and nomouse are only allowed before the first event
}

}  // namespace headless
