// Pure translations of the browser backend: DOM keyboard events (KeyboardEvent.code, .key and
// the modifier state) to BIOS strokes and the flag byte, and CSS positions to page pixels. No
// Emscripten calls, so they are testable in the native build against the desktop's table.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bios_keys.h"

namespace webhost {

// Modifier state of one DOM event (KeyboardEvent.shiftKey, ctrlKey, altKey and
// getModifierState("AltGraph")), as bits.
constexpr uint8_t kModShift = 0x01;
constexpr uint8_t kModCtrl = 0x02;
constexpr uint8_t kModAlt = 0x04;
constexpr uint8_t kModAltGraph = 0x08;

// Which Shift keys are held: the browser reports only "a Shift", the code tells which.
struct ShiftKeys {
  bool left = false;
  bool right = false;
};

// Follows the Shift keys through an event and returns the BIOS flag byte for it: the event's
// own modifiers (AltGr types layout characters and counts as neither Ctrl nor Alt), left and
// right Shift told apart by code, plus the Scroll Lock state the backend keeps.
uint8_t FlagsForKeyEvent(std::string_view code, bool down, uint8_t mods, bool scroll_lock,
                         ShiftKeys& shifts);

// The PC key of a key-down: function and navigation keys by code (the keypad's by key, which
// says whether Num Lock turned them into digits); letters and digits by code while Ctrl or Alt
// is held; otherwise the typed character (key, one code point) in code page 866.
// PcKey::None when the event types nothing the BIOS knows.
platform::PcKey KeyForKeyDown(std::string_view code, std::string_view key, uint8_t mods,
                              uint8_t& character);

// The strokes a key-down delivers (empty when none) with the flag byte of the event.
std::vector<platform::BiosStroke> StrokesForKeyDown(std::string_view code, std::string_view key,
                                                    uint8_t mods, uint8_t flags);

// A CSS position inside an element of css_w x css_h showing the page, to page pixels (clamped).
void CssToPage(double css_x, double css_y, double css_w, double css_h, int& px, int& py);

// WheelEvent.deltaMode.
constexpr int kDeltaPixel = 0;
constexpr int kDeltaLine = 1;
constexpr int kDeltaPage = 2;

// The notches of one DOM wheel event for the mouse driver, positive towards the user (deltaY > 0,
// reading on). A mouse's notch arrives as some 50 to 120 pixels (100 is usual), 3 lines or a
// page, and counts as one; smaller deltas, as a touchpad sends them by the dozen, add up in
// remainder (the backend's, starting at 0) until they make a notch, and a turn the other way
// drops what had added up.
int WheelTurns(double delta_y, int delta_mode, double& remainder);

}  // namespace webhost
