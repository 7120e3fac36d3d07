// The BIOS keyboard service: a buffer of key strokes and the shift-flag byte.
#pragma once
#include <cstdint>

namespace platform {

// Flag byte bits (0040h:0017h).
constexpr uint8_t kFlagRightShift = 0x01;
constexpr uint8_t kFlagLeftShift = 0x02;
constexpr uint8_t kFlagCtrl = 0x04;
constexpr uint8_t kFlagAlt = 0x08;
constexpr uint8_t kFlagScrollLock = 0x10;

// Game side. KeyPressed polls the host, so input keeps arriving while the game waits.
bool KeyPressed();
// One character; an extended key reads as 0 and then its scan code. Waits (polling) when empty.
uint8_t ReadKey();
uint8_t KeyboardFlags();

// Backend side.
void PushKey(uint8_t character, uint8_t scan_code);  // character 0 = extended key
void SetKeyboardFlags(uint8_t flags);
bool KeyBufferEmpty();
// The flag byte of the keys held now. A stroke waiting unread keeps the flags it was typed with
// until the program has read it; then the byte follows the keys again.
void OfferKeyboardFlags(uint8_t flags);
void ResetKeyboard();

}  // namespace platform
