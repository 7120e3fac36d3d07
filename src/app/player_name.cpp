#include "app/player_name.h"

#include <cstdint>

namespace app {
namespace {

// The code point of the well-formed UTF-8 sequence at text[at], its length in `length`; false
// for a stray, overlong, surrogate or out-of-range sequence (length is then 1).
bool NextCodePoint(std::string_view text, size_t at, char32_t& cp, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  length = 1;
  if (lead < 0x80) {
    cp = lead;
    return true;
  }
  size_t need = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1Fu, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0Fu, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07u, min = 0x10000;
  } else {
    return false;
  }
  if (need >= text.size() - at) return false;  // cut short
  for (size_t i = 1; i <= need; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return false;
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  length = need + 1;
  return true;
}

// Control characters, line and paragraph separators, the byte-order mark and the marks that
// turn text around: nothing of them is shown.
bool IsBlank(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF ||
         (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A);
}

}  // namespace

std::string CleanPlayerName(std::string_view raw) {
  std::string out;
  size_t characters = 0;
  bool space = false;
  for (size_t at = 0; at < raw.size() && characters < kMaxPlayerName;) {
    char32_t cp = 0;
    size_t length = 1;
    const bool valid = NextCodePoint(raw, at, cp, length);
    const size_t from = at;
    at += length;
    if (!valid) continue;
    if (cp == ' ' || IsBlank(cp)) {
      space = !out.empty();
      continue;
    }
    if (space) {
      if (characters + 1 >= kMaxPlayerName) break;
      out += ' ';
      ++characters;
      space = false;
    }
    out.append(raw.substr(from, length));
    ++characters;
  }
  return out;
}

}  // namespace app
