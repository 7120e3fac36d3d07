/*
 * Converts text between UTF-8 and code page 866. UnicodeOfCp866 holds the one mapping and the
 * opposite direction searches it, so the two cannot disagree. Cp866 accepts malformed input too,
 * putting '?' for what it cannot decode, and TypedCp866 builds on it to check a single typed
 * character.
 */
#include "platform/cp866.h"

#include <cstdint>

namespace platform {
namespace {

// Indexed by code page byte less 0xB0, as kTail is by byte less 0xF0, so the order of the entries
// is the mapping itself.
constexpr char16_t kBox[48] = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
constexpr char16_t kTail[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

// Lead byte first, then six bits to each following byte: 0x0410 becomes 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int Cp866OfUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int c = 0x80; c < 0x100; ++c) {
    if (UnicodeOfCp866(static_cast<unsigned char>(c)) == cp) return c;
  }
  return '?';
}

}  // namespace

char32_t UnicodeOfCp866(unsigned char c) {
  if (c < 0x80) return c;
  if (c < 0xB0) return 0x0410 + (c - 0x80);  // А..Я, а..п
  if (c < 0xE0) return kBox[c - 0xB0];
  // The lower-case letters are split around the box characters: 0xAF gives 0x043F and 0xE0 goes on
  // with 0x0440.
  if (c < 0xF0) return 0x0440 + (c - 0xE0);  // р..я
  return kTail[c - 0xF0];
}

std::string Cp866(std::string_view utf8) {
  std::string out;
  // Enough for the whole result, since each output byte uses up at least one input byte.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    int extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      // A continuation byte without a lead, or a byte from 0xF8 up, which starts no sequence.
      out += '?';
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size()) {
        ok = false;
        break;
      }
      const auto cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out += static_cast<char>(Cp866OfUnicode(cp));
    i += extra + 1;
  }
  return out;
}

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

uint8_t TypedCp866(std::string_view one) {
  const std::string cp = Cp866(one);
  // A '?' counts only if it was typed itself; otherwise it stands for a character that could not
  // be converted. Empty text and text of several characters fail on the size.
  if (cp.size() != 1 || (cp[0] == '?' && one != "?")) return 0;
  const auto c = static_cast<uint8_t>(cp[0]);
  return c < 32 ? 0 : c;
}

std::string Utf8FromCp866(std::string_view cp866) {
  std::string out;
  // A first estimate only: box characters take three bytes each, and the string grows when needed.
  out.reserve(cp866.size() * 2);
  for (char ch : cp866) AppendUtf8(out, UnicodeOfCp866(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace platform
