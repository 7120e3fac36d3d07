#include "makedata.h"
namespace makedata {
int BuildPictures(const Paths& paths) {
  return WriteFile(paths.out_dir + "/fish_pic.pic", std::string(2048, '\0')) &&
                 WriteFile(paths.out_dir + "/karta.pic", std::string(2048, '\0'))
             ? 0
             : 1;
}
}  // namespace makedata
