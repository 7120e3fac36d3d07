#include "makedata.h"
namespace makedata {
int BuildFont(const Paths& paths) { return WriteFile(paths.out_dir + "/ega!font.fnt", std::string(3584, '\0')) ? 0 : 1; }
}  // namespace makedata
