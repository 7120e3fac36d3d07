/*
 * Queues key strokes from the backend and hands them to the game one byte at a time. PushKey fills
 * a small buffer, while KeyPressed and ReadKey poll the current host so that it gets its turn to
 * push. An extended key takes two reads, first 0 and then its scan code, and scan_pending carries
 * the state between them.
 */
#include "platform/keyboard.h"

#include <cstddef>
#include <deque>

#include "platform/host.h"

namespace platform {
namespace {

struct KeyStroke {
  uint8_t character = 0;
  uint8_t scan_code = 0;
};

constexpr size_t kBufferCapacity = 15;  // what the BIOS type-ahead buffer holds

struct KeyboardState {
  std::deque<KeyStroke> buffer;
  bool scan_pending = false;  // the 0 of an extended key was read; its scan code comes next
  uint8_t pending_scan = 0;
  uint8_t flags = 0;
};
KeyboardState Keyboard;

}  // namespace

bool KeyPressed() {
  // A scan code still to be read answers at once, without a poll.
  if (Keyboard.scan_pending) return true;
  CurrentHost().Poll();
  return Keyboard.scan_pending || !Keyboard.buffer.empty();
}

uint8_t ReadKey() {
  if (Keyboard.scan_pending) {
    Keyboard.scan_pending = false;
    return Keyboard.pending_scan;
  }
  while (Keyboard.buffer.empty()) CurrentHost().Poll();
  const KeyStroke k = Keyboard.buffer.front();
  Keyboard.buffer.pop_front();
  if (k.character == 0) {
    Keyboard.scan_pending = true;
    Keyboard.pending_scan = k.scan_code;
  }
  return k.character;
}

uint8_t KeyboardFlags() { return Keyboard.flags; }

void PushKey(uint8_t character, uint8_t scan_code) {
  if (Keyboard.buffer.size() >= kBufferCapacity) return;  // a full buffer drops the key
  Keyboard.buffer.push_back({character, scan_code});
}

void SetKeyboardFlags(uint8_t flags) { Keyboard.flags = flags; }

// A half-read extended key counts as unread, so the flags offered below cannot change between its
// two bytes.
bool KeyBufferEmpty() { return Keyboard.buffer.empty() && !Keyboard.scan_pending; }

void OfferKeyboardFlags(uint8_t flags) {
  if (KeyBufferEmpty()) SetKeyboardFlags(flags);
}

void ResetKeyboard() { Keyboard = KeyboardState{}; }

}  // namespace platform
