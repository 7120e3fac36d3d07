#include "makedata.h"
namespace makedata {
int BuildMessages(const Paths& paths) { return WriteFile(paths.out_dir + "/Message.txt", "") ? 0 : 1; }
}  // namespace makedata
