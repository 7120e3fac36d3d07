/*
 * Turns browser input into the machine's terms: key events into a flag byte and BIOS strokes,
 * positions into page pixels, wheel deltas into whole turns. For a key-down the host calls
 * FlagsForKeyEvent first and gives the resulting flags to StrokesForKeyDown, which picks the key
 * through KeyForKeyDown and has platform::TranslateKey make the stroke. Nothing is remembered
 * here: the held Shifts and the wheel remainder belong to the caller, who must pass the same
 * objects for event after event.
 */
#include "platform/web/web_keys.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/keyboard.h"

namespace webhost {

using platform::PcKey;

namespace {

struct Named {
  std::string_view name;
  PcKey key;
};

// The one table of named keys, by KeyboardEvent.code.
constexpr Named kByCode[] = {
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PgUp},
    {"PageDown", PcKey::PgDn},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"Tab", PcKey::Tab},
    {"Enter", PcKey::Enter},
    {"NumpadEnter", PcKey::Enter},
    {"Escape", PcKey::Esc},
    {"Backspace", PcKey::Backspace},
};

// The keypad without Num Lock: the browser names the navigation key in KeyboardEvent.key.
constexpr Named kKeypadByKey[] = {
    {"ArrowUp", PcKey::Up},       {"ArrowDown", PcKey::Down}, {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right}, {"Home", PcKey::Home},      {"End", PcKey::End},
    {"PageUp", PcKey::PgUp},      {"PageDown", PcKey::PgDn},  {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
};

// PcKey::None for an unlisted name lets KeyForKeyDown go on to its next rule.
PcKey Find(const Named* first, const Named* last, std::string_view name) {
  const Named* it = std::find_if(first, last, [name](const Named& n) { return n.name == name; });
  return it != last ? it->key : PcKey::None;
}

// The US-layout character of a letter or digit key, whatever layout types on it.
uint8_t LatinOfCode(std::string_view code) {
  // The length is tested first, so code[3] exists. "KeyC" gives 'c' even with Shift held; Shift
  // travels in the flags alone.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<uint8_t>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return static_cast<uint8_t>(code[5]);
  }
  return 0;
}

}  // namespace

uint8_t FlagsForKeyEvent(std::string_view code, bool down, uint8_t mods, bool scroll_lock,
                         ShiftKeys& shifts) {
  if (code == "ShiftLeft") shifts.left = down;
  if (code == "ShiftRight") shifts.right = down;
  // With both Shifts down, releasing the left still reports Shift, so only `left` clears;
  // releasing the last one reports none and clears both.
  if ((mods & kModShift) == 0) {
    shifts = ShiftKeys{};  // a release the page never saw (focus elsewhere)
  } else if (!shifts.left && !shifts.right) {
    shifts.left = true;  // held since before the page had focus: take the usual one
  }
  uint8_t flags = 0;
  if (shifts.right) flags |= platform::kFlagRightShift;
  if (shifts.left) flags |= platform::kFlagLeftShift;
  // Browsers on Windows report AltGr as Ctrl and Alt together, which would otherwise set both
  // flags.
  if ((mods & kModAltGraph) == 0) {
    if (mods & kModCtrl) flags |= platform::kFlagCtrl;
    if (mods & kModAlt) flags |= platform::kFlagAlt;
  }
  if (scroll_lock) flags |= platform::kFlagScrollLock;
  return flags;
}

PcKey KeyForKeyDown(std::string_view code, std::string_view key, uint8_t mods, uint8_t& character) {
  character = 0;
  const PcKey named = Find(std::begin(kByCode), std::end(kByCode), code);
  // The code table goes first, so NumpadEnter is settled before the keypad rule below.
  if (named != PcKey::None) return named;
  // Numpad7 with key "Home" is navigation; with key "7" it is not in the table and goes on as a
  // character.
  if (code.substr(0, 6) == "Numpad") {
    const PcKey nav = Find(std::begin(kKeypadByKey), std::end(kKeypadByKey), key);
    if (nav != PcKey::None) return nav;
  }
  const bool ctrl_or_alt = (mods & (kModCtrl | kModAlt)) != 0 && (mods & kModAltGraph) == 0;
  if (ctrl_or_alt) {
    character = LatinOfCode(code);
    return character != 0 ? PcKey::Character : PcKey::None;
  }
  character = platform::TypedCp866(key);
  return character != 0 ? PcKey::Character : PcKey::None;
}

std::vector<platform::BiosStroke> StrokesForKeyDown(std::string_view code, std::string_view key,
                                                    uint8_t mods, uint8_t flags) {
  std::vector<platform::BiosStroke> strokes;
  uint8_t character = 0;
  const PcKey pc = KeyForKeyDown(code, key, mods, character);
  if (pc == PcKey::None) return strokes;
  // A typed character is the character itself; Ctrl and Alt only count with the Latin letters.
  const bool typed =
      pc == PcKey::Character && ((mods & (kModCtrl | kModAlt)) == 0 || (mods & kModAltGraph) != 0);
  // Flags made by FlagsForKeyEvent from the same mods have these bits clear already; the mask
  // gives the same result for any other flag byte.
  const uint8_t used =
      typed ? static_cast<uint8_t>(flags & ~(platform::kFlagCtrl | platform::kFlagAlt)) : flags;
  platform::BiosStroke stroke;
  // TranslateKey can refuse a combination, so the result holds one stroke at most.
  if (platform::TranslateKey(pc, character, used, stroke)) strokes.push_back(stroke);
  return strokes;
}

void CssToPage(double css_x, double css_y, double css_w, double css_h, int& px, int& py) {
  px = 0;
  py = 0;
  // Written as a negated test so that a NaN size is turned away along with zero and negative ones,
  // before the division.
  if (!(css_w > 0) || !(css_h > 0)) return;
  // On a page 640 pixels wide shown 800 wide, 400 gives 320, and the far edge 800 gives 640,
  // limited to 639. The limits apply before the cast, since converting an out-of-range double to
  // int is undefined.
  const double x = std::floor(css_x * platform::kScreenWidth / css_w);
  const double y = std::floor(css_y * platform::kScreenHeight / css_h);
  // NaN and far-off positions end up on the page's edge.
  px = x >= 0 ? static_cast<int>(std::min<double>(x, platform::kScreenWidth - 1)) : 0;
  py = y >= 0 ? static_cast<int>(std::min<double>(y, platform::kScreenHeight - 1)) : 0;
}

int WheelTurns(double delta_y, int delta_mode, double& remainder) {
  constexpr double kPixelsPerNotch = 100;
  constexpr double kLinesPerNotch = 3;
  constexpr double kMaxTurns = 1000;
  double notches = 0;
  if (delta_mode == kDeltaPixel) {
    notches = delta_y / kPixelsPerNotch;
  } else if (delta_mode == kDeltaLine) {
    notches = delta_y / kLinesPerNotch;
  } else if (delta_mode == kDeltaPage) {
    notches = delta_y;
  }
  // A NaN left in the remainder would spoil every later sum, so it starts again from 0. An unknown
  // delta_mode is finite, counts as 0 notches and leaves the remainder alone.
  if (!std::isfinite(notches) || !std::isfinite(remainder)) {
    remainder = 0;
    return 0;
  }
  notches = std::clamp(notches, -kMaxTurns, kMaxTurns);
  // lround takes halves away from zero: 50 pixels are 0.5 and give 1, 120 give 1, 250 give 3.
  if (std::fabs(notches) >= 0.5) {  // a mouse's notch or more
    remainder = 0;
    return static_cast<int>(std::lround(notches));
  }
  if ((notches > 0 && remainder < 0) || (notches < 0 && remainder > 0)) remainder = 0;
  remainder += notches;
  // Four deltas of 30 pixels add up to about 1.2: the fourth returns 1 and leaves 0.2. trunc works
  // towards zero, so turns the other way mirror this.
  const double whole = std::trunc(remainder);
  remainder -= whole;
  return static_cast<int>(whole);
}

}  // namespace webhost
