// PSF console font reader. Both versions keep the glyph bitmaps row by row, MSB leftmost, and
// optionally a table that lists the Unicode characters each glyph stands for.
#include "psf.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "platform/cp866.h"

namespace fontgen {
namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTab = 0x02;
constexpr uint8_t kPsf1ModeSeq = 0x04;
constexpr uint32_t kPsf2HasUnicodeTable = 0x01;
// The limit counts decompressed bytes, so a small gzip file cannot grow in memory without bound.
constexpr uint32_t kMaxFileBytes = 16u << 20;

// The whole file, decompressed when it is gzip (zlib reads plain files unchanged).
bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  bytes.clear();
  uint8_t chunk[16384];
  for (;;) {
    const int n = gzread(f, chunk, sizeof chunk);
    if (n < 0) {
      error = "cannot read " + path;
      gzclose(f);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    // Checked after each chunk, so the buffer passes the limit by at most one chunk before reading
    // stops.
    if (bytes.size() > kMaxFileBytes) {
      error = path + " is too large for a console font";
      gzclose(f);
      return false;
    }
  }
  gzclose(f);
  return true;
}

// Puts the bytes together with the lowest first, whatever the host's byte order or the alignment
// of p. The casts come before the shifts so that a high top byte does not land in the sign bit of
// an int. The caller must make sure that four bytes are there.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Map(PsfFont& font, char32_t code, int glyph) {
  // The first glyph listed for a character wins.
  font.by_unicode.emplace(code, glyph);
}

bool ReadGlyphs(const std::vector<uint8_t>& bytes, size_t offset, uint32_t count,
                uint32_t glyph_bytes, PsfFont& font, std::string& error) {
  // The product is taken in 64 bits so it cannot wrap. The subtraction below is reached only once
  // offset is known to lie within the file, so it cannot go below zero either.
  const uint64_t need = static_cast<uint64_t>(count) * glyph_bytes;
  if (offset > bytes.size() || need > bytes.size() - offset) {
    error = "glyph data is cut short";
    return false;
  }
  font.glyphs.assign(count, {});
  for (uint32_t g = 0; g < count; ++g) {
    const uint8_t* at = bytes.data() + offset + static_cast<size_t>(g) * glyph_bytes;
    font.glyphs[g].assign(at, at + glyph_bytes);
  }
  return true;
}

// The header is four bytes, with the mode in byte 2 and the height in byte 3; the width is always
// 8, hence one byte per row. With 256 glyphs of height 16 the bitmaps take 4096 bytes from offset
// 4, and the Unicode table starts at 4100.
bool ParsePsf1(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
  if (bytes.size() < 4) {
    error = "header is cut short";
    return false;
  }
  const uint8_t mode = bytes[2];
  const uint32_t count = (mode & kPsf1Mode512) != 0 ? 512 : 256;
  font.width = 8;
  font.height = bytes[3];
  font.bytes_per_row = 1;
  if (font.height == 0) {
    error = "glyph height is 0";
    return false;
  }
  if (!ReadGlyphs(bytes, 4, count, static_cast<uint32_t>(font.height), font, error)) return false;
  // Either flag announces a table. Without one the font still loads, but by_unicode stays empty,
  // so GlyphOf finds nothing and BuildCp866Glyphs fails at the space, the first required
  // character.
  if ((mode & (kPsf1ModeHasTab | kPsf1ModeSeq)) == 0) return true;
  // Per glyph: 16-bit characters, 0xFFFE before each multi-character sequence, 0xFFFF at the end.
  size_t at = 4 + static_cast<size_t>(count) * font.height;
  for (uint32_t g = 0; g < count; ++g) {
    // Once a sequence begins, the rest of this glyph's entries are read but not mapped, since a
    // part of a sequence does not stand for the glyph by itself.
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > bytes.size()) {
        error = "Unicode table is cut short";
        return false;
      }
      const uint16_t u = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) {
        in_sequence = true;
        continue;
      }
      if (!in_sequence) Map(font, u, static_cast<int>(g));
    }
  }
  return true;
}

// One UTF-8 character at bytes[at]; false when malformed.
bool DecodeUtf8(const std::vector<uint8_t>& bytes, size_t& at, char32_t& code) {
  // The caller must have checked that at is inside the buffer. The lead byte gives the number of
  // further bytes, and each adds six bits: for E2 98 BA the code goes from 0x02 to 0x98 to 0x263A.
  // On success at is just past the character; on failure it may already have moved.
  const uint8_t lead = bytes[at];
  int extra = 0;
  if (lead < 0x80) {
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    code = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    code = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    code = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  ++at;
  for (int i = 0; i < extra; ++i, ++at) {
    if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) return false;
    code = (code << 6) | (bytes[at] & 0x3F);
  }
  return true;
}

bool ParsePsf2(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
  if (bytes.size() < 32) {
    error = "header is cut short";
    return false;
  }
  // The glyphs start where the header says it ends, not at a fixed 32, so a longer header is
  // skipped correctly.
  const uint32_t header_size = Le32(&bytes[8]);
  const uint32_t flags = Le32(&bytes[12]);
  const uint32_t count = Le32(&bytes[16]);
  const uint32_t glyph_bytes = Le32(&bytes[20]);
  const uint32_t height = Le32(&bytes[24]);
  const uint32_t width = Le32(&bytes[28]);
  // These bounds keep the later arithmetic small: a glyph has at most 8 bytes in each of 64 rows,
  // or 512 bytes.
  if (width == 0 || height == 0 || width > 64 || height > 64 || count == 0 || count > 65536) {
    error = "implausible glyph size or count";
    return false;
  }
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  // Rows are padded to whole bytes, so a width of 8 takes one byte and a width of 9 takes two.
  font.bytes_per_row = static_cast<int>((width + 7) / 8);
  if (glyph_bytes != static_cast<uint32_t>(font.bytes_per_row * font.height)) {
    error = "glyph size does not match its width and height";
    return false;
  }
  if (!ReadGlyphs(bytes, header_size, count, glyph_bytes, font, error)) return false;
  if ((flags & kPsf2HasUnicodeTable) == 0) return true;
  // Per glyph: UTF-8 characters, 0xFE before each sequence, 0xFF at the end.
  size_t at = header_size + static_cast<size_t>(count) * glyph_bytes;
  for (uint32_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at >= bytes.size()) {
        error = "Unicode table is cut short";
        return false;
      }
      // 0xFF and 0xFE never occur in UTF-8, so they can serve as marks, but they must be tested
      // before decoding, which would reject them as malformed.
      if (bytes[at] == 0xFF) {
        ++at;
        break;
      }
      if (bytes[at] == 0xFE) {
        ++at;
        in_sequence = true;
        continue;
      }
      char32_t code = 0;
      if (!DecodeUtf8(bytes, at, code)) {
        error = "malformed UTF-8 in the Unicode table";
        return false;
      }
      if (!in_sequence) Map(font, code, static_cast<int>(g));
    }
  }
  return true;
}

// What codes 1..31 and 127 show on the PC.
constexpr char32_t kLowSymbols[32] = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Console fonts often carry the pointers under their newer code points.
constexpr char32_t kLowSymbolAlternates[][2] = {{0x25BA, 0x25B6}, {0x25C4, 0x25C0}};
constexpr char32_t kHouse = 0x2302;
constexpr char32_t kNoBreakSpace = 0x00A0;

bool Blank(const std::vector<uint8_t>& rows) {
  for (uint8_t b : rows) {
    if (b != 0) return false;
  }
  return true;
}

}  // namespace

// Fills out with one block of rows per code, looking each character up by its Unicode value. Codes
// 1 to 31 and 127 are optional; any other missing character ends the build with an error.
bool BuildCp866Glyphs(const PsfFont& font, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (font.width != 8 || font.bytes_per_row != 1 || font.height <= 0) {
    error = "the font is not 8 pixels wide";
    return false;
  }
  const size_t rows = static_cast<size_t>(font.height);
  // The zero fill is what leaves code 0, and any optional character that is skipped, blank.
  out.assign(256 * rows, 0);
  for (int c = 1; c < 256; ++c) {
    char32_t code = 0;
    bool required = true;
    if (c < 32) {
      code = kLowSymbols[c];
      required = false;
    } else if (c < 127) {
      code = static_cast<char32_t>(c);
    } else if (c == 127) {
      code = kHouse;
      required = false;
    } else {
      code = platform::UnicodeOfCp866(static_cast<unsigned char>(c));
    }
    const std::vector<uint8_t>* glyph = GlyphOf(font, code);
    // The second code point is tried only when the first has no glyph, so U+25B6 stands in for a
    // missing U+25BA.
    for (const auto& alternate : kLowSymbolAlternates) {
      if (glyph == nullptr && alternate[0] == code) glyph = GlyphOf(font, alternate[1]);
    }
    // A console font may leave out the no-break space; it looks like a space anyway.
    if (glyph == nullptr && code == kNoBreakSpace) glyph = GlyphOf(font, U' ');
    const bool may_be_blank = code == U' ' || code == kNoBreakSpace;
    // An empty bitmap counts as a missing glyph, except for the two spaces, where blank is the
    // right picture.
    if (glyph == nullptr || glyph->size() != rows || (!may_be_blank && Blank(*glyph))) {
      if (!required) continue;
      char text[96];
      std::snprintf(text, sizeof text, "no glyph for U+%04X (code %d)", static_cast<unsigned>(code),
                    c);
      error = text;
      // Drops the glyphs copied so far, so a failed call never hands back half a table.
      out.clear();
      return false;
    }
    // With 16 rows, code 65 is copied to offset 1040.
    std::memcpy(&out[c * rows], glyph->data(), rows);
  }
  return true;
}

bool LoadPsf(const std::string& path, PsfFont& font, std::string& error) {
  // Starts from an empty font, because Map keeps existing entries and old characters would
  // otherwise survive a second load.
  font = PsfFont{};
  std::vector<uint8_t> bytes;
  if (!ReadAll(path, bytes, error)) return false;
  bool ok = false;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPsf2Magic, 4) == 0) {
    ok = ParsePsf2(bytes, font, error);
  } else if (bytes.size() >= 2 && std::memcmp(bytes.data(), kPsf1Magic, 2) == 0) {
    ok = ParsePsf1(bytes, font, error);
  } else {
    error = "not a PSF font";
  }
  if (!ok) {
    // The parsers' messages lack the path, so it is added here; those of ReadAll contain it
    // already and return earlier. The font is reset as well, since a parser can fail after filling
    // part of it.
    error = path + ": " + error;
    font = PsfFont{};
  }
  return ok;
}

}  // namespace fontgen
