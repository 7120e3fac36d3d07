// ega!font.fnt: the game's 8x14 font, 256 glyphs of 14 rows in code page 866 order, no header.
#include <cstdio>
#include <vector>

#include "makedata.h"
#include "psf.h"

namespace makedata {

// Loads, checks and converts the font before anything is written, so a bad source font leaves an
// existing output file as it was. Each failure prints a message and returns 1.
int BuildFont(const Paths& paths) {
  constexpr int kRows = 14;
  fontgen::PsfFont font;
  std::string error;
  std::vector<uint8_t> glyphs;
  if (!fontgen::LoadPsf(paths.font14, font, error)) {
    std::fprintf(stderr, "makedata: font: %s\n", error.c_str());
    return 1;
  }
  // The output has no header to record a height: 14 rows make 256 * 14 = 3584 bytes, and another
  // height would shift the glyphs.
  if (font.height != kRows) {
    std::fprintf(stderr, "makedata: font: %s has %d rows, not %d\n", paths.font14.c_str(),
                 font.height, kRows);
    return 1;
  }
  if (!fontgen::BuildCp866Glyphs(font, glyphs, error)) {
    std::fprintf(stderr, "makedata: font: %s: %s\n", paths.font14.c_str(), error.c_str());
    return 1;
  }
  const std::string path = paths.out_dir + "/ega!font.fnt";
  if (!WriteFile(path, std::string(glyphs.begin(), glyphs.end()))) {
    std::fprintf(stderr, "makedata: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace makedata
