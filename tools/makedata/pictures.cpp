// The title and main-screen pictures, drawn into display page 0 and encoded.
#include <cstdio>

#include "draw_canvas.h"
#include "makedata.h"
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

}  // namespace

int BuildPictures(const Paths& paths) {
  BitmapFont font8, font14;
  if (!LoadCp866Font(paths.font8, font8) || !LoadCp866Font(paths.font14, font14)) {
    // The pictures are still usable (every button and field in place), only without lettering.
    std::fprintf(stderr, "makedata: warning: no console fonts, the pictures have no texts\n");
    font8 = BitmapFont{};
    font14 = BitmapFont{};
  }
  DrawTitleScreen(font8, font14);
  if (!WritePicture(paths.out_dir + "/fish_pic.pic", "Title screen, 640x350, 16 colours")) return 1;
  DrawMainScreen(font8, font14);
  if (!WritePicture(paths.out_dir + "/karta.pic", "Main screen: sea chart and control panel")) {
    return 1;
  }
  return 0;
}

}  // namespace makedata
