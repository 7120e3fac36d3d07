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

// The rows of the glyph that stands for code, or nullptr when the font has none.
inline const std::vector<uint8_t>* GlyphOf(const PsfFont& font, char32_t code) {
  const auto it = font.by_unicode.find(code);
  if (it == font.by_unicode.end() || it->second < 0 ||
      it->second >= static_cast<int>(font.glyphs.size()))
    return nullptr;
  return &font.glyphs[it->second];
}

// The 256 glyphs of code page 866 order, font.height rows each, from an 8-pixel-wide font: code 0
// blank, 1..31 the familiar code page 437 symbols and 127 the house where the font has them,
// 32..126 ASCII and 128..255 code page 866. Fails naming the first character the font lacks (or
// draws blank) among those the game's texts can use.
bool BuildCp866Glyphs(const PsfFont& font, std::vector<uint8_t>& out, std::string& error);

}  // namespace fontgen
