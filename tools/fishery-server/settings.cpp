#include "settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/data_file.h"

namespace seaserver {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: fishery-server [--listen ADDR:PORT] [--page fishery.html] [--db FILE]\n"
               "                      [--teacher-key-file FILE] [--max-connections N]\n"
               "                      [--places-per-address N] [--exit-after SECONDS]\n");
}

bool ParseOptions(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (i + 1 >= args.size()) return false;
    const std::string& value = args[++i];
    if (arg == "--listen") {
      o.listen = value;
    } else if (arg == "--page") {
      o.page = value;
    } else if (arg == "--db") {
      o.db = value;
    } else if (arg == "--teacher-key-file") {
      o.key_file = value;
    } else if (arg == "--exit-after") {
      char* end = nullptr;
      o.exit_after = std::strtod(value.c_str(), &end);
      if (*end != '\0' || !(o.exit_after > 0)) return false;
    } else if (arg == "--max-connections") {
      char* end = nullptr;
      const unsigned long n = std::strtoul(value.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || n > 100000) return false;
      o.max_connections = n;
    } else if (arg == "--places-per-address") {
      char* end = nullptr;
      const unsigned long n = std::strtoul(value.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || n > 100000) return false;
      o.places_per_address = n;
    } else {
      return false;
    }
  }
  return true;
}

bool ReadLimitedFile(const std::string& path, std::string& out, size_t limit) {
  std::string why;
  bool missing = false;
  if (platform::ReadSmallFile(path, limit, out, why, &missing)) return true;
  if (!missing) std::fprintf(stderr, "fishery-server: %s: %s\n", path.c_str(), why.c_str());
  return false;
}

namespace {

bool MakeDirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      const std::string part = dir.substr(0, i);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

std::string DefaultDb() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string dir;
  if (state != nullptr && state[0] == '/') {
    dir = state;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home != nullptr ? home : ".") + "/.local/state";
  }
  dir += "/fishery";
  return MakeDirs(dir) ? dir + "/server.db" : std::string();
}

}  // namespace seaserver
