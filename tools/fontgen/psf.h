// Reader of PSF (version 1 and 2) console fonts, gzip-compressed or plain.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct PsfFont {
  int width = 0, height = 0, bytes_per_row = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // each glyph: height rows of bytes_per_row bytes
  std::map<char32_t, int> by_unicode;        // Unicode code point -> glyph index
};

// Returns false with a message in error when the file cannot be read or parsed.
bool LoadPsf(const std::string& path, PsfFont& font, std::string& error);

}  // namespace fontgen
