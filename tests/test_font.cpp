/*
 * Checks how glyph bytes get from a font file to the screen planes, and how console fonts are read
 * and turned into code page 866 glyphs. The drawing tests write a made-up font to a scratch file,
 * load it, draw text and then compare plane bytes or pixels with values worked out from the glyph
 * code and row. The loaded font, the display and the host are global state, so the fixture resets
 * the machine and font before a test and the font again after it. The console font tests build
 * small PSF files in memory and read them back plain and gzipped. The last tests look at the real
 * glyph tables and skip where an installed font or built data file is absent.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "support.h"
// The console font reader belongs to the build tools; its source is compiled in here.
#include "psf.cpp"

namespace {

using platform::Display;

// Planes are filled with a value other than 0, so that a blank glyph row written as 0 can be told
// from a byte nobody wrote.
constexpr uint8_t kUntouched = 0xEE;
constexpr int kRows = 14;

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = testsupport::MakeScratchDir("font") + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A font whose glyph c has row r = c + r (mod 256): every byte tells where it came from.
std::string CountingFont(int glyphs) {
  std::string bytes(static_cast<size_t>(glyphs) * kRows, '\0');
  for (int c = 0; c < glyphs; ++c) {
    // Glyph 0x41 starts at byte 65 * 14 = 910, so its row 3 is byte 913 and holds 0x44; glyph 0xFF
    // wraps to 0x00 in row 1.
    for (int r = 0; r < kRows; ++r) bytes[c * kRows + r] = static_cast<char>((c + r) & 0xFF);
  }
  return bytes;
}

class Font : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    graph::InitGraph();
    resources::ResetFont();
    // The fill comes last, so that nothing the resets or InitGraph put in the planes is left for a
    // test to mistake for drawing.
    std::memset(Display.planes, kUntouched, sizeof Display.planes);
  }
  void TearDown() override { resources::ResetFont(); }

  // Fits only files of up to 65535 bytes, because FontSize is a 16-bit count. A failed ASSERT here
  // returns from this helper alone, and the calling test runs on.
  void Load(const std::string& bytes) {
    resources::LoadFont(WriteTemp("ega!font.fnt", bytes));
    ASSERT_EQ(resources::FontSize, bytes.size());
  }
};

TEST_F(Font, TextReplacesWholeCellsOfPageZeroOnly) {
  struct Case {
    int16_t column, y;
    std::string text;
    int visual_page;
  };
  // Columns count character cells from 1, while y is a pixel row. Column 80 at y 336 covers byte
  // column 79 of rows 336 to 349.
  const Case cases[] = {
      {1, 0, "\x01\x02", 0},
      {1, 0, "\x01\x02", 1},  // shown page does not matter
      {80, 336, "\xFF", 0},   // the last cell of the screen
      {37, 100, "", 0},
  };
  Load(CountingFont(256));
  for (const Case& c : cases) {
    std::memset(Display.planes, kUntouched, sizeof Display.planes);
    graph::SetVisualPage(c.visual_page);
    resources::DrawFontText(c.column, c.y, c.text);
    int wrong = 0;
    for (int page = 0; page < platform::kPages; ++page) {
      for (int p = 0; p < platform::kPlanes; ++p) {
        for (int offset = 0; offset < platform::kPlaneBytes; ++offset) {
          // Each plane row is 80 bytes, so an offset splits into a screen row and a byte column,
          // both taken relative to the text. For column 80, y 336, offset 26959 gives row 0 and k
          // 0, where 0xFF is wanted; offset 27039 is row 1, where the sum wraps to 0x00.
          const int row = offset / 80 - c.y;
          const int k = offset % 80 - (c.column - 1);
          uint8_t want = kUntouched;
          if (page == 0 && row >= 0 && row < kRows && k >= 0 && k < int(c.text.size())) {
            want = static_cast<uint8_t>((static_cast<unsigned char>(c.text[k]) + row) & 0xFF);
          }
          // Mismatches are counted and reported once per case, since an expectation per byte could
          // print thousands of failures.
          wrong += Display.planes[page][p][offset] != want;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "column " << c.column << " y " << c.y << " shown page " << c.visual_page;
  }
}

TEST_F(Font, GlyphRowsGoThroughTheMapMask) {
  std::string bytes(256 * kRows, '\0');
  // 0x81 sets the leftmost and rightmost of eight pixels. Drawn at column 3, y 10, this row lands
  // on x 16 to 23 of screen row 13.
  bytes['I' * kRows + 3] = static_cast<char>(0x81);
  Load(bytes);
  // Normal state: the outer pixels in colour 15, the six between in colour 0, whatever was there.
  graph::SetFillStyle(graph::SolidFill, 6);
  // The background is colour 6 and not 0, so that the zero bits of the glyph must be seen to clear
  // what was there.
  graph::Bar(0, 0, 639, 349);
  for (int pass = 0; pass < 2; ++pass) {  // drawing again gives the same cell
    resources::DrawFontText(3, 10, "I");
    for (int x = 16; x < 24; ++x) {
      EXPECT_EQ(graph::GetPixel(x, 13), x == 16 || x == 23 ? 15 : 0) << x;
      EXPECT_EQ(graph::GetPixel(x, 12), 0) << x;
    }
    EXPECT_EQ(graph::GetPixel(15, 13), 6);
    EXPECT_EQ(graph::GetPixel(24, 13), 6);
  }
  // Only the enabled planes take the glyph; the others keep colour 6's bits (planes 1 and 2).
  platform::SetMapMask(0x05);
  graph::Bar(0, 0, 639, 349);  // the library puts the mask back to 0x0F
  platform::SetMapMask(0x05);
  resources::DrawFontText(3, 10, "I");
  EXPECT_EQ(Display.map_mask, 0x05);
  // Mask 0x05 enables planes 0 and 2. A set pixel gets 1 and 4 from them and keeps 2 from plane 1,
  // giving 7; a clear pixel loses the 4 of colour 6 and keeps the 2.
  EXPECT_EQ(graph::GetPixel(16, 13), 7);
  EXPECT_EQ(graph::GetPixel(17, 13), 2);
}

TEST_F(Font, GlyphsBeyondAShortFileAreBlank) {
  // Two whole glyphs and part of a third.
  Load(CountingFont(3).substr(0, 2 * kRows + 5));
  resources::DrawFontText(1, 0, std::string("\x01\x02\x41\xFF", 4));
  for (int r = 0; r < kRows; ++r) {
    EXPECT_EQ(Display.planes[0][0][r * 80 + 0], (1 + r) & 0xFF) << r;
    // The file ends 5 rows into glyph 2, yet that glyph is expected blank in all its rows: a
    // partial glyph is not drawn in part. The expected 0 also differs from the fill, so blank
    // cells are written and not skipped.
    for (int k = 1; k < 4; ++k) EXPECT_EQ(Display.planes[0][0][r * 80 + k], 0) << r << " " << k;
  }
}

TEST_F(Font, CellsOffThePageAreDroppedNotWrapped) {
  Load(CountingFont(256));
  resources::DrawFontText(80, 340, "\x10\x20");  // second cell right of the screen, rows cut
  resources::DrawFontText(0, 0, "\x30\x40");     // first cell left of the screen
  resources::DrawFontText(5, -3, "\x50");        // top rows above the screen
  int changed = 0;
  for (int p = 0; p < platform::kPlanes; ++p) {
    for (int offset = 0; offset < platform::kPlaneBytes; ++offset) {
      changed += Display.planes[0][p][offset] != kUntouched;
    }
  }
  // Per plane, the first call leaves one cell of 10 rows (340 to 349), the second one whole cell
  // of 14, and the third 11 rows after losing 3 at the top. That is 35 bytes in each of 4 planes,
  // 140 in all; a wrapped cell would raise the count.
  EXPECT_EQ(changed, 4 * (10 + kRows + (kRows - 3)));
  EXPECT_EQ(Display.planes[0][0][349 * 80 + 79], 0x10 + 9);
  // The dropped first character still takes up its column, so the second one lands in column 1.
  EXPECT_EQ(Display.planes[0][0][0], 0x40);
  // Clipping at the top skips glyph rows instead of moving the glyph down: screen row 0 shows
  // glyph row 3.
  EXPECT_EQ(Display.planes[0][0][4], 0x50 + 3);
}

TEST_F(Font, LoadKeepsTheFileInOneHeapBlock) {
  struct Case {
    size_t file_bytes;
    uint16_t kept;  // the size is a 16-bit count: a larger file keeps its first 65535 bytes
  };
  const Case cases[] = {{3584, 3584}, {1, 1}, {0, 0}, {70000, 65535}};
  for (const Case& c : cases) {
    // Each case starts from a fresh machine, because HeapInUse must equal the kept size exactly
    // and a block from the case before would add to it.
    platform::ResetMachine();
    resources::ResetFont();
    // 5000 glyphs of 14 rows make 70000 bytes, just enough for the largest case.
    std::string bytes = CountingFont(5000).substr(0, c.file_bytes);
    resources::LoadFont(WriteTemp("ega!font.fnt", bytes));
    EXPECT_EQ(resources::FontSize, c.kept) << c.file_bytes;
    EXPECT_EQ(platform::HeapInUse(), c.kept) << c.file_bytes;
    if (c.kept > 0) {
      ASSERT_NE(resources::FontData, nullptr);
      EXPECT_EQ(std::memcmp(resources::FontData, bytes.data(), c.kept), 0) << c.file_bytes;
    }
    EXPECT_EQ(resources::GlyphHeight, 14);
    EXPECT_EQ(resources::LineHeight, 14);
  }
  // With nothing loaded every glyph is blank.
  resources::ResetFont();
  resources::DrawFontText(1, 0, "A");
  EXPECT_EQ(Display.planes[0][0][0], 0);
}

TEST_F(Font, MissingFileLeavesGraphicsModeAndEndsTheProgram) {
  platform::NullHost host;
  platform::SetHost(&host);
  graph::InitGraph();
  testing::internal::CaptureStdout();
  // Stays -1 if LoadFont returns normally, so the check for 1 also proves that ProgramEnd was
  // thrown.
  int code = -1;
  try {
    resources::LoadFont(testsupport::MakeScratchDir("font") + "/absent.fnt");
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // The host is a local object, so the global pointer to it is cleared before the test returns.
  platform::SetHost(nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, "Файл не найден\n");
  EXPECT_FALSE(host.graphics);
  EXPECT_FALSE(Display.graphics_mode);
  EXPECT_EQ(resources::FontData, nullptr);
}

// ---------------------------------------------------------------- console fonts

std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  // Low byte first, as PSF files store their numbers.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Le16(uint16_t v) {
  return std::string{char(v & 0xFF), char(v >> 8)};
}

// Three 8x2 glyphs: A, B and C. The Unicode table maps A to U+0041 and U+0391, B to U+0042 and
// (after a sequence marker) nothing further, C to U+0041 again (a later duplicate) and U+0416.
std::string Psf1() {
  std::string s = "\x36\x04";
  s += '\x02';  // has a Unicode table
  s += '\x02';  // 2 rows
  // A PSF1 file without the 512-glyph mode bit holds 256 glyphs, so all are present although only
  // the first three have pixels.
  std::string glyphs(256 * 2, '\0');
  glyphs[0] = '\x18';
  glyphs[1] = '\x24';
  glyphs[2] = '\x7C';
  glyphs[3] = '\x42';
  glyphs[4] = '\x3C';
  glyphs[5] = '\x40';
  s += glyphs;
  s += Le16(0x41) + Le16(0x391) + Le16(0xFFFF);
  // 0xFFFE opens a combining sequence, here U+0043 with U+0301. Those code points describe the
  // sequence, so U+0043 alone must stay unmapped.
  s += Le16(0x42) + Le16(0xFFFE) + Le16(0x43) + Le16(0x301) + Le16(0xFFFF);
  s += Le16(0x41) + Le16(0x416) + Le16(0xFFFF);
  // Each glyph needs its own terminator in the table, even with no code points listed.
  for (int g = 3; g < 256; ++g) s += Le16(0xFFFF);
  return s;
}

std::string Psf2() {
  std::string s = "\x72\xB5\x4A\x86";
  // After the magic come version 0, header size 32, flags 1 for a Unicode table, 3 glyphs of 2
  // bytes each, height 2 and width 8.
  s += Le32(0) + Le32(32) + Le32(1) + Le32(3) + Le32(2) + Le32(2) + Le32(8);
  s += std::string("\x18\x24\x7C\x42\x3C\x40", 6);
  // The PSF2 table is in UTF-8, with 0xFF ending a glyph's entry and 0xFE opening a sequence.
  s += "A\xCE\x91\xFF";  // A, U+0391
  // The literal is split because C is a hex digit and would otherwise be read as part of the
  // escape before it.
  s += "B\xFE"
       "C\xCC\x81\xFF";  // B, then a sequence
  s += "A\xD0\x96\xFF";  // A again, U+0416
  return s;
}

std::string Gzip(const std::string& name, const std::string& bytes) {
  const std::string path = testsupport::MakeScratchDir("psf") + "/" + name;
  gzFile f = gzopen(path.c_str(), "wb");
  gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
  // Closing writes out the remaining compressed data, so it must come before the path is handed to
  // a reader.
  gzclose(f);
  return path;
}

TEST(Psf, ReadsBothVersionsWithTheirUnicodeTables) {
  struct Case {
    const char* name;
    std::string path;
    size_t glyphs;
  };
  const Case cases[] = {
      {"psf1", WriteTemp("a.psf", Psf1()), 256},
      {"psf1 gzip", Gzip("a.psf.gz", Psf1()), 256},
      {"psf2", WriteTemp("b.psf", Psf2()), 3},
      {"psf2 gzip", Gzip("b.psf.gz", Psf2()), 3},
  };
  for (const Case& c : cases) {
    fontgen::PsfFont font;
    std::string error;
    ASSERT_TRUE(fontgen::LoadPsf(c.path, font, error)) << c.name << ": " << error;
    EXPECT_EQ(font.width, 8) << c.name;
    EXPECT_EQ(font.height, 2) << c.name;
    EXPECT_EQ(font.glyphs.size(), c.glyphs) << c.name;
    // Glyph 2 also lists U+0041, but the first glyph to claim a code point keeps it.
    const std::map<char32_t, int> want = {{0x41, 0}, {0x391, 0}, {0x42, 1}, {0x416, 2}};
    EXPECT_EQ(font.by_unicode, want) << c.name;
    ASSERT_NE(fontgen::GlyphOf(font, 0x416), nullptr);
    EXPECT_EQ(*fontgen::GlyphOf(font, 0x416), (std::vector<uint8_t>{0x3C, 0x40})) << c.name;
    EXPECT_EQ(fontgen::GlyphOf(font, 0x43), nullptr) << c.name;
  }
}

TEST(Psf, RejectsBrokenFiles) {
  const std::string psf2 = Psf2();
  // The PSF2 sample has a 32-byte header and 6 glyph bytes, so 20 bytes end inside the header and
  // 34 inside the glyphs. Dropping the last 2 bytes leaves half a UTF-8 character and no
  // terminator.
  const std::pair<const char*, std::string> cases[] = {
      {"not a font", "hello world, not a font at all"},
      {"header cut", psf2.substr(0, 20)},
      {"glyphs cut", psf2.substr(0, 34)},
      {"table cut", psf2.substr(0, psf2.size() - 2)},
      {"psf1 glyphs cut", Psf1().substr(0, 100)},
  };
  for (const auto& [name, bytes] : cases) {
    fontgen::PsfFont font;
    std::string error;
    EXPECT_FALSE(fontgen::LoadPsf(WriteTemp("bad.psf", bytes), font, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(font.glyphs.empty()) << name;
  }
  fontgen::PsfFont font;
  std::string error;
  EXPECT_FALSE(fontgen::LoadPsf(testsupport::MakeScratchDir("psf") + "/absent.psf", font, error));
}

const char* const kFont14 = "/usr/share/consolefonts/Uni2-VGA14.psf.gz";

bool Blank(const uint8_t* glyph, int rows) {
  for (int r = 0; r < rows; ++r) {
    if (glyph[r] != 0) return false;
  }
  return true;
}

TEST(Psf, CodePage866GlyphsFailLoudlyWhenALetterIsMissing) {
  fontgen::PsfFont font;
  std::string error;
  if (!fontgen::LoadPsf(kFont14, font, error)) GTEST_SKIP() << "console font absent: " << error;
  std::vector<uint8_t> glyphs;
  ASSERT_TRUE(fontgen::BuildCp866Glyphs(font, glyphs, error)) << error;
  // Only the mapping goes; the shape stays in the font. As the same font built without error just
  // before, the failure can come only from this letter, which the message must name.
  font.by_unicode.erase(U'Ж');
  EXPECT_FALSE(fontgen::BuildCp866Glyphs(font, glyphs, error));
  EXPECT_NE(error.find("U+0416"), std::string::npos) << error;
}

// The texts' letters must have real shapes in the right order: drawn, distinct from each other and
// from the box-drawing pieces (some console fonts put box pieces in letter slots). Where the font
// shares shapes with Latin, the look-alike letters match their Latin twins.
void ExpectRealCyrillic(const uint8_t* table, int rows, const uint8_t* latin_table, int latin_base,
                        const char* what, bool shares_latin) {
  // The two strings pair up by index, which works because code page 866 has one byte per letter.
  const std::string cyrillic = platform::Cp866("АВЕКМНОРСТХаеорсх");
  const std::string latin = "ABEKMHOPCTXaeopcx";
  for (size_t i = 0; shares_latin && i < cyrillic.size(); ++i) {
    // latin_base is the code of the first glyph in table, while latin_table is indexed by the
    // plain character code. Code 0x80 is glyph 0 when the base is 128 and glyph 128 when it is 0.
    const int c = static_cast<unsigned char>(cyrillic[i]) - latin_base;
    EXPECT_EQ(std::memcmp(&table[c * rows], &latin_table[latin[i] * rows], rows), 0)
        << what << " " << latin[i];
  }
  for (int letter = 0x80; letter <= 0xEF; ++letter) {
    // Letters fill 0x80 to 0xAF and 0xE0 to 0xEF; the codes between are the shading and box pieces
    // they are compared with.
    if (letter >= 0xB0 && letter < 0xE0) continue;
    for (int box = 0xB0; box < 0xE0; ++box) {
      EXPECT_NE(std::memcmp(&table[(letter - latin_base) * rows], &table[(box - latin_base) * rows],
                            rows),
                0)
          << what << " letter " << letter << " drawn as box piece " << box;
    }
  }
  const std::string others = platform::Cp866("БГДЖЗИЙЛПУФЦЧШЩЪЫЬЭЮЯбгджзийлпфцчшщъыьэюяЁё№°╔═║");
  for (size_t i = 0; i < others.size(); ++i) {
    const int c = static_cast<unsigned char>(others[i]) - latin_base;
    EXPECT_FALSE(Blank(&table[c * rows], rows)) << what << " code " << c + latin_base;
    // Each character is compared only with the one before it in the list, which catches a shape
    // repeated in neighbouring slots.
    if (i > 0 && others[i] != others[i - 1]) {
      const int prev = static_cast<unsigned char>(others[i - 1]) - latin_base;
      EXPECT_NE(std::memcmp(&table[c * rows], &table[prev * rows], rows), 0)
          << what << " code " << c + latin_base;
    }
  }
}

TEST(GeneratedGlyphs, TheEightRowTablesHaveRealCyrillic) {
  // The high table starts at code 128 and has no Latin letters, so the low table is passed for
  // them; the look-alike comparison is switched off for this font.
  ExpectRealCyrillic(graph::kHighGlyphs8x8, 8, graph::kLowGlyphs8x8, 128, "8x8", false);
  EXPECT_TRUE(Blank(&graph::kLowGlyphs8x8[' ' * 8], 8));
  EXPECT_FALSE(Blank(&graph::kLowGlyphs8x8[1 * 8], 8));  // the smiling face
}

TEST(GeneratedGlyphs, TheFontFileHasRealCyrillic) {
  std::string bytes;
  if (!testsupport::ReadFileBytes(testsupport::DataDir() + "/ega!font.fnt", bytes)) {
    GTEST_SKIP() << "data files not built";
  }
  // 256 glyphs of 14 rows. The check must stop the test on failure, since the comparisons below
  // index the table up to code 0xFC without looking at its size.
  ASSERT_EQ(bytes.size(), 3584u);
  const uint8_t* table = reinterpret_cast<const uint8_t*>(bytes.data());
  ExpectRealCyrillic(table, kRows, table, 0, "8x14", true);
}

}  // namespace
