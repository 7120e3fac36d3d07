/*
 * Picks the builders or a codec command from the first argument, and provides the whole-file read
 * and write that the builders share.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "implode_encoder.h"
#include "makedata.h"

namespace makedata {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // An empty file sets only the failbit of ss, so it still reads as success with empty bytes.
  ss << in.rdbuf();
  bytes = ss.str();
  return true;
}

}  // namespace makedata

int main(int argc, char** argv) {
  if (argc >= 6 && std::strcmp(argv[1], "all") == 0) {
    const makedata::Paths paths{argv[2], argv[3], argv[4], argv[5]};
    // The |= lets later builders run after a failure; the font precedes the pictures, which look
    // for its built file first.
    int rc = 0;
    rc |= makedata::BuildMessages(paths);
    rc |= makedata::BuildFont(paths);
    rc |= makedata::BuildPictures(paths);
    rc |= makedata::BuildHelpText(paths);
    return rc == 0 ? 0 : 1;
  }
  if (argc >= 2 && std::strcmp(argv[1], "implode") == 0) {
    return makedata::ImplodeCommand(argc - 1, argv + 1);
  }
  if (argc >= 2 && std::strcmp(argv[1], "explode") == 0) {
    return makedata::ExplodeCommand(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "usage: makedata all SRC_DIR OUT_DIR FONT14.psf.gz FONT8.psf.gz\n");
  return 2;
}
