#include "makedata.h"
namespace makedata {
int BuildHelpText(const Paths& paths) { return WriteFile(paths.out_dir + "/Thelp.cmp", std::string(4, '\0')) ? 0 : 1; }
}  // namespace makedata
