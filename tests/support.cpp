#include "support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

std::string SourceDir() {
  return FISHERY_SOURCE_DIR;
}
std::string BinaryDir() {
  return FISHERY_BINARY_DIR;
}
std::string DataDir() {
  return BinaryDir() + "/data";
}

std::string FixturesDir() {
  const std::filesystem::path p = std::filesystem::path(SourceDir()) / ".." / "shared" / "fixtures";
  return std::filesystem::is_directory(p) ? p.lexically_normal().string() : std::string();
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  bytes = ss.str();
  return true;
}

std::string MakeScratchDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  const std::filesystem::path p =
      std::filesystem::path(BinaryDir()) / "test-scratch" /
      (tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A process id comes round again in later runs: start from an empty directory.
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

RunResult RunScript(const std::vector<std::string>& lines, const std::string& dir) {
  RunResult r;
  r.scratch = MakeScratchDir("run");
  const std::string script = r.scratch + "/test.script";
  {
    std::ofstream out(script);
    for (const std::string& l : lines) out << l << "\n";
  }
  // Appended piece by piece: GCC 12 at -O3 sees a false overlap in "'" + std::string.
  std::string cmd = "'";
  cmd += BinaryDir() + "/fishery-script' '" + script + "' '" + (dir.empty() ? DataDir() : dir);
  cmd += "' 2>'" + r.scratch + "/stderr'";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ReadFileBytes(r.scratch + "/stderr", r.err);
  return r;
}

}  // namespace testsupport
