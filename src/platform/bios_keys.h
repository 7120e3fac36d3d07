// What the BIOS keyboard service delivers for a key with the shift state: a character, or 0
// and the scan code of an extended key (PC scan-code set 1). Shared by the backends.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

enum class PcKey {
  None,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Delete,
  Tab, Enter, Esc, Backspace,
  Character,  // a printable character (code page 866 byte)
};

struct BiosStroke {
  uint8_t character = 0;
  uint8_t scan_code = 0;
};

// flags: the BIOS flag byte at the time of the key. Returns false when the BIOS would deliver
// nothing for the combination.
bool TranslateKey(PcKey key, uint8_t character, uint8_t flags, BiosStroke& out);

// Puts the strokes of one key or text event in the BIOS buffer, read with the flags they were
// typed with.
void PushStrokes(const std::vector<BiosStroke>& strokes, uint8_t flags);

}  // namespace platform
