/*
 * Runs built programs through the shell and captures what they print, makes scratch directories,
 * reads files and PNG pictures, and computes the fishery rules a second time for comparison with
 * the game. RunScript writes its lines to a file in a fresh scratch directory and hands it to
 * RunProgram, which joins settings and arguments into one quoted command and collects output,
 * error text and exit code. The rule functions use no model code and keep no state.
 */
#include "support.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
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
  // The process id keeps apart test programs that run at once, the counter the calls within one of
  // them.
  static std::atomic<int> counter{0};
  const std::filesystem::path p =
      std::filesystem::path(BinaryDir()) / "test-scratch" /
      (tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A process id comes round again in later runs: start from an empty directory.
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

namespace {

// Appends s to a shell command as one word.
void AppendQuoted(std::string& cmd, const std::string& s) {
  cmd += '\'';
  for (const char c : s) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the word is closed, an escaped quote added
      // and the word reopened: it's becomes 'it'\''s'.
      cmd += "'\\''";
    } else {
      cmd += c;
    }
  }
  cmd += '\'';
}

}  // namespace

RunResult RunScript(const std::vector<std::string>& lines, const std::string& dir,
                    const std::string& card_dir) {
  const std::string scratch = MakeScratchDir("run");
  const std::string script = scratch + "/test.script";
  {
    // The stream is closed at the end of this block, so the lines are in the file before the
    // runner opens it.
    std::ofstream out(script);
    for (const std::string& l : lines) out << l << "\n";
  }
  std::vector<std::string> env;
  if (!card_dir.empty()) env.push_back("FISHERY_CARD_DIR=" + card_dir);
  return RunProgram({BinaryDir() + "/fishery-script", script, dir.empty() ? DataDir() : dir},
                    scratch, env);
}

RunResult RunProgram(const std::vector<std::string>& args, const std::string& scratch,
                     const std::vector<std::string>& env) {
  RunResult r;
  r.scratch = scratch;
  // Appended piece by piece: GCC 12 at -O3 sees a false overlap in "'" + std::string.
  std::string cmd;
  for (const std::string& setting : env) {
    const size_t eq = setting.find('=');
    // The name stays outside the quotes, or the shell would take the word for a command instead of
    // a setting.
    cmd += setting.substr(0, eq);
    cmd += '=';
    AppendQuoted(cmd, setting.substr(eq + 1));
    cmd += ' ';
  }
  for (const std::string& a : args) {
    AppendQuoted(cmd, a);
    cmd += ' ';
  }
  const std::string err = scratch + "/stderr";
  cmd += "2>";
  AppendQuoted(cmd, err);
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ReadFileBytes(err, r.err);
  return r;
}

Image ReadPng(const std::string& path) {
  Image p;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  // rgb is already sized here, so a failed read returns a new, empty picture.
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return Image{};
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  return p;
}

// With 11 ships on 3000 fish, capacity 3000 and recovery 3000: crowding 0.9, catch 180 per ship,
// 1020 left, gap 1980, share 0.66, next 1020 + 1980 * 0.34 = 1693.2. A gap of recovery or more
// regrows nothing.
ZoneYear FishZone(double population, long ships, double capacity, double recovery) {
  ZoneYear z{};
  double crowding = 1.0 - static_cast<double>(ships - 1) / 100.0;
  // From 101 ships on the factor would be 0 or negative.
  if (crowding <= 0) crowding = 0.02;
  z.catch_per_ship = std::min(200.0, crowding * population * 200.0 / capacity);
  z.left = std::max(0.0, population - static_cast<double>(ships) * z.catch_per_ship);
  const double gap = capacity - z.left;
  const double share = std::min(1.0, gap / recovery);
  z.next = z.left + gap * (1.0 - share);
  return z;
}

double YearlyCosts(long in_a, long in_b, long in_port) {
  return 7500.0 * static_cast<double>(in_a) + 10000.0 * static_cast<double>(in_b) +
         5500.0 * static_cast<double>(in_port);
}

// Three ships give 15000; each further one takes off 500 until 17 ships reach the floor of 8000.
double ShipPrice(long ships) {
  return std::max(8000.0, 15000.0 - 500.0 * static_cast<double>(ships - 3));
}

int Verdict(double capital, double a, double b) {
  const int capital_class = capital >= 320000   ? 0
                            : capital >= 270000 ? 1
                            : capital >= 60000  ? 2
                                                : 3;
  // One zone at or below its lower limit outweighs the other: 3000 and 700 give column 2.
  const int population_class = (a >= 2250 && b >= 2625) ? 0 : (a <= 600 || b <= 700) ? 2 : 1;
  static const int table[4][3] = {{1, 4, 8}, {2, 5, 9}, {3, 6, 10}, {3, 7, 10}};
  return table[capital_class][population_class];
}

}  // namespace testsupport
