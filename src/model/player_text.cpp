/*
 * Turns untrusted UTF-8 text into forms fit for a name, a file name, a log line or HTML. The
 * routines that read by character step through the string with one strict decoder, which answers 0
 * for a malformed byte; each caller then moves on by a single byte, so bad input costs one byte
 * and never stalls a loop. Name cleaning comes first: the file name part and the CSV cell name are
 * both built on its result. No state is kept between calls.
 */
#include "model/player_text.h"

#include <cstdint>
#include <cstdio>

#include "model/card_format.h"

namespace model {
namespace {

// The length of the valid UTF-8 sequence at text[i] and its code point, or 0 when the byte
// there starts none (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t DecodeAt(const std::string& text, size_t i, uint32_t& cp) {
  // Needs i < text.size(). On a 0 return cp may hold a partial value, so callers look at the
  // length first.
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  // Lead bytes C0 and C1 could only begin overlong two-byte forms, so starting at C2 leaves just
  // the longer forms to check below.
  size_t n = b >= 0xC2 && b <= 0xDF   ? 2
             : b >= 0xE0 && b <= 0xEF ? 3
             : b >= 0xF0 && b <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || i + n > text.size()) return 0;
  // The lead byte gives the top bits and each continuation byte adds six: E2 82 AC goes 0x2, 0x82,
  // 0x20AC.
  cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF));
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return overlong || surrogate ? 0 : n;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsControl(uint32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

// Marks that reorder what follows them on the line: a name could turn a table's row around.
bool IsReordering(uint32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E ||
         cp == 0x200F || cp == 0x061C;
}

// Invisible format characters (Unicode's Cf): two names that look the same must be one name.
bool IsFormat(uint32_t cp) {
  return IsReordering(cp) || cp == 0xAD || (cp >= 0x600 && cp <= 0x605) || cp == 0x6DD ||
         cp == 0x70F || cp == 0x890 || cp == 0x891 || cp == 0x8E2 || cp == 0x180E ||
         (cp >= 0x200B && cp <= 0x200D) || (cp >= 0x2060 && cp <= 0x2065) ||
         (cp >= 0x206A && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) ||
         cp == 0x110BD || cp == 0x110CD || (cp >= 0x13430 && cp <= 0x1343F) ||
         (cp >= 0x1BCA0 && cp <= 0x1BCA3) || (cp >= 0x1D173 && cp <= 0x1D17A) || cp == 0xE0001 ||
         (cp >= 0xE0020 && cp <= 0xE007F);
}

bool IsFileNameLetter(uint32_t cp) {
  const bool ascii =
      (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin letters.
  const bool latin = cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
  const bool greek = cp >= 0x386 && cp <= 0x3CE && cp != 0x387;
  const bool cyrillic = cp >= 0x400 && cp <= 0x4FF && !(cp >= 0x482 && cp <= 0x489);
  return ascii || latin || greek || cyrillic;
}

}  // namespace

std::string CleanPlayerName(const std::string& raw) {
  std::string out;
  size_t chars = 0;
  bool space = false;  // a space is owed before the next character
  for (size_t i = 0; i < raw.size() && chars < kMaxPlayerNameChars;) {
    uint32_t cp = 0;
    size_t n = DecodeAt(raw, i, cp);
    if (n == 0) {
      // Each malformed byte becomes its own replacement character and counts towards the limit.
      cp = 0xFFFD;
      n = 1;
    }
    i += n;
    if (cp == 0x200D && !out.empty() && !space) {
      // The joiner stays inside a word (emoji sequences, some scripts' ligatures), before a
      // character that is itself visible.
      uint32_t next = 0;
      const size_t m = DecodeAt(raw, i, next);
      if (m != 0 && !IsFormat(next) && !IsControl(next) && next != ' ' && next != 0x2028 &&
          next != 0x2029 && next != 0xA0 && chars + 1 < kMaxPlayerNameChars) {
        AppendUtf8(out, cp);
        ++chars;
      }
      // The character looked at is not consumed; the next round decodes it again and appends it.
      continue;
    }
    // A joiner at the start or after a space falls through to here and is dropped. An owed space
    // stays owed.
    if (IsFormat(cp)) continue;
    if (IsControl(cp) || cp == ' ' || cp == 0x2028 || cp == 0x2029 || cp == 0xA0) {
      // Leading spaces vanish, runs shrink to one, and a trailing one is never written because no
      // character follows to claim it.
      space = !out.empty();
      continue;
    }
    if (space) {
      if (chars + 1 >= kMaxPlayerNameChars) break;
      out += ' ';
      ++chars;
      space = false;
    }
    AppendUtf8(out, cp);
    ++chars;
  }
  return out;
}

std::string FileNamePart(const std::string& name) {
  const std::string clean = CleanPlayerName(name);
  std::string out;
  size_t chars = 0;
  bool gap = false;
  for (size_t i = 0; i < clean.size() && chars < kMaxFileNameChars;) {
    uint32_t cp = 0;
    const size_t n = DecodeAt(clean, i, cp);  // always valid: the name is clean
    // Runs of other characters become one underscore between kept ones: "Anna - 2" gives "Anna_2",
    // and a name with no such letters gives "".
    if (!IsFileNameLetter(cp)) {
      gap = !out.empty();
      i += n;
      continue;
    }
    if (gap) {
      if (chars + 1 >= kMaxFileNameChars) break;
      out += '_';
      ++chars;
      gap = false;
    }
    out.append(clean, i, n);
    ++chars;
    i += n;
  }
  return out;
}

std::string NameOfCell(const std::string& cell) {
  return CleanPlayerName(TextOfCsvCell(cell));
}

std::string Printable(const std::string& text) {
  std::string out;
  char esc[16] = {};
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = DecodeAt(text, i, cp);
    // The backslash is escaped too, as \x5C, so a typed "\x41" cannot be mistaken for an escape
    // made here.
    if (n == 0 || (cp < 0x80 && (IsControl(cp) || cp == '\\'))) {
      std::snprintf(esc, sizeof esc, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += esc;
      ++i;
      continue;
    }
    if (IsControl(cp) || IsReordering(cp)) {
      std::snprintf(esc, sizeof esc, "\\u{%04X}", static_cast<unsigned>(cp));
      out += esc;
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

// Counts code points, with a malformed byte as one, the same measure CleanPlayerName limits by.
size_t CharCount(const std::string& utf8) {
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++chars) {
    uint32_t cp = 0;
    const size_t n = DecodeAt(utf8, i, cp);
    i += n == 0 ? 1 : n;
  }
  return chars;
}

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte is enough, since every byte of a multi-byte UTF-8 sequence is 0x80 or above
  // and matches no case.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace model
