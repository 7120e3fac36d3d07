/*
 * Turns a key and its shift state into the character and scan code pair of a BIOS keyboard read,
 * and queues such pairs. TranslateKey tries the function keys, then the navigation table, then the
 * remaining keys, with LetterScan supplying the scan codes of characters. Where several modifiers
 * are held, Alt outranks Ctrl and Ctrl outranks Shift.
 */
#include "platform/bios_keys.h"

#include <cstring>

#include "platform/keyboard.h"

namespace platform {
namespace {

// Scan codes of the letter keys on a US layout, for Alt+letter.
uint8_t LetterScan(uint8_t c) {
  // Scan codes run on along a keyboard row, so a row's first code plus the position gives the key:
  // 'd' is 0x1E + 2 = 0x20.
  static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const uint8_t kFirst[] = {0x10, 0x1E, 0x2C};
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    const char* p = std::strchr(kRows[r], c);
    // strchr also finds the terminating zero of a row, so a zero character has to be ruled out.
    if (c != 0 && p != nullptr) return static_cast<uint8_t>(kFirst[r] + (p - kRows[r]));
  }
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x02 + (c - '1'));
  if (c == '0') return 0x0B;
  return 0;
}

}  // namespace

bool TranslateKey(PcKey key, uint8_t character, uint8_t flags, BiosStroke& out) {
  const bool shift = (flags & (kFlagLeftShift | kFlagRightShift)) != 0;
  const bool ctrl = (flags & kFlagCtrl) != 0;
  const bool alt = (flags & kFlagAlt) != 0;
  // Cleared first, so that a branch which sets only scan_code leaves character 0, the mark of an
  // extended key.
  out = BiosStroke{};
  if (key >= PcKey::F1 && key <= PcKey::F10) {
    // Relies on F1 to F10 being consecutive in PcKey; Alt+F3 gives 0x68 + 2 = 0x6A.
    const int n = static_cast<int>(key) - static_cast<int>(PcKey::F1);
    uint8_t base = 0x3B;       // F1..F10
    if (alt) base = 0x68;       // Alt+F1..
    else if (ctrl) base = 0x5E;  // Ctrl+F1..
    else if (shift) base = 0x54;  // Shift+F1..
    out.scan_code = static_cast<uint8_t>(base + n);
    return true;
  }
  struct Nav {
    PcKey key;
    uint8_t plain, ctrl, alt;
  };
  static const Nav kNav[] = {
      {PcKey::Up, 0x48, 0x8D, 0x98},     {PcKey::Down, 0x50, 0x91, 0xA0},
      {PcKey::Left, 0x4B, 0x73, 0x9B},   {PcKey::Right, 0x4D, 0x74, 0x9D},
      {PcKey::Home, 0x47, 0x77, 0x97},   {PcKey::End, 0x4F, 0x75, 0x9F},
      {PcKey::PgUp, 0x49, 0x84, 0x99},   {PcKey::PgDn, 0x51, 0x76, 0xA1},
      {PcKey::Insert, 0x52, 0x92, 0xA2}, {PcKey::Delete, 0x53, 0x93, 0xA3},
  };
  for (const Nav& n : kNav) {
    if (n.key == key) {
      out.scan_code = alt ? n.alt : ctrl ? n.ctrl : n.plain;
      return true;
    }
  }
  switch (key) {
    case PcKey::Tab:
      if (alt) return out.scan_code = 0xA5, true;
      if (ctrl) return out.scan_code = 0x94, true;
      if (shift) return out.scan_code = 0x0F, true;
      out = {9, 0x0F};
      return true;
    case PcKey::Enter:
      if (alt) return out.scan_code = 0x1C, true;
      out = {static_cast<uint8_t>(ctrl ? 10 : 13), 0x1C};
      return true;
    case PcKey::Esc:
      if (alt) return out.scan_code = 0x01, true;
      out = {27, 0x01};
      return true;
    case PcKey::Backspace:
      if (alt) return out.scan_code = 0x0E, true;
      out = {static_cast<uint8_t>(ctrl ? 127 : 8), 0x0E};
      return true;
    case PcKey::Character: {
      const uint8_t scan = LetterScan(character);
      if (alt) {
        if (scan == 0) return false;
        // Alt with a digit has codes of its own, 0x78 for '1' to 0x81 for '0'; letters keep their
        // plain scan code.
        out.scan_code = static_cast<uint8_t>(scan >= 0x02 && scan <= 0x0B ? scan + 0x76 : scan);
        return true;
      }
      if (ctrl) {
        const uint8_t lower = (character >= 'A' && character <= 'Z') ? character + 32 : character;
        if (lower < 'a' || lower > 'z') return false;
        // The low five bits of a letter are its control code: 'c' is 0x63 and gives 3.
        out = {static_cast<uint8_t>(lower & 0x1F), scan};
        return true;
      }
      // A zero character would read as an extended key.
      if (character == 0) return false;
      out = {character, scan};
      return true;
    }
    default:
      return false;
  }
}

void PushStrokes(const std::vector<BiosStroke>& strokes, uint8_t flags) {
  // An event without strokes leaves the keyboard flags as they were.
  if (strokes.empty()) return;
  SetKeyboardFlags(flags);
  for (const BiosStroke& s : strokes) PushKey(s.character, s.scan_code);
}

}  // namespace platform
