// The title and main-screen pictures, drawn into display page 0 and encoded.
#include <cstdio>

#include "makedata.h"
#include "picture_drawing.h"
#include "picture_writer.h"

namespace makedata {

namespace {

bool WritePicture(const std::string& path, const char* description) {
  const std::string file = PagePictureFile(0, description);
  if (file.size() - 2048 >= 65536) {
    std::fprintf(stderr, "makedata: %s has %zu bytes of picture data, the game holds below 65536\n",
                 path.c_str(), file.size() - 2048);
    return false;
  }
  if (!WriteFile(path, file)) {
    std::fprintf(stderr, "makedata: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// The game's 8x14 font file when it has been built, else the console font it is made from.
bool Font8x14(const Paths& paths, BitmapFont& font) {
  std::string bytes;
  if (ReadFile(paths.out_dir + "/ega!font.fnt", bytes) && bytes.size() == 256 * 14 &&
      bytes.find_first_not_of('\0') != std::string::npos) {
    font.height = 14;
    font.rows.assign(bytes.begin(), bytes.end());
    return true;
  }
  return LoadCp866Font(paths.font14, font);
}

}  // namespace

int BuildPictures(const Paths& paths) {
  BitmapFont font14;
  if (!Font8x14(paths, font14)) {
    // The pictures are still usable (every button and field in place), only without lettering.
    std::fprintf(stderr, "makedata: warning: no 8x14 font, the pictures have no large texts\n");
    font14 = BitmapFont{};
  }
  DrawTitleScreen(font14);
  if (!WritePicture(paths.out_dir + "/fish_pic.pic", "Title screen, 640x350, 16 colours")) return 1;
  DrawMainScreen(font14);
  if (!WritePicture(paths.out_dir + "/karta.pic", "Main screen: sea chart and control panel")) {
    return 1;
  }
  return 0;
}

}  // namespace makedata
