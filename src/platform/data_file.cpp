/*
 * Reads small files whole and removes repeats from directory lists. The reader gets its stream
 * from OpenRegularFile and turns a failed open, a read error or excess size into a one-line
 * reason. The two functions share no state.
 */
#include "platform/data_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

bool ReadSmallFile(const std::string& name, size_t limit, std::string& text, std::string& why,
                   bool* missing) {
  text.clear();
  why.clear();
  if (missing != nullptr) *missing = false;
  // Cleared so that an earlier call's error is not reported here.
  errno = 0;
  OpenStatus status = OpenStatus::Missing;
  std::FILE* f = OpenRegularFile(name, status);
  if (f == nullptr) {
    if (status == OpenStatus::NotAFile) {
      why = "not a regular file";
    } else {
      // ENOTDIR counts too: a parent in the path is no directory, so nothing can have that name.
      if (missing != nullptr) *missing = errno == ENOENT || errno == ENOTDIR;
      why = std::strerror(errno != 0 ? errno : ENOENT);
    }
    return false;
  }
  // Read one byte past the limit rather than trust the size: a file may grow while it is read.
  char chunk[8192];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, f);
    // With a limit of 65536, eight full chunks fit and a ninth read of 0 bytes ends the loop; one
    // byte more makes 65537 and is refused.
    if (text.size() + n > limit) {
      why = "larger than " + std::to_string(limit / 1024) + " KB";
      ok = false;
      break;
    }
    text.append(chunk, n);
    if (n < sizeof chunk) {
      if (std::ferror(f) != 0) {
        why = std::strerror(errno != 0 ? errno : EIO);
        ok = false;
      }
      break;
    }
  }
  std::fclose(f);
  if (!ok) text.clear();
  return ok;
}

std::vector<std::string> DistinctDirectories(const std::vector<std::string>& dirs) {
  std::vector<std::string> out;
  std::vector<std::filesystem::path> seen;
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    // Compared by spelling alone, links unresolved: "a/./b" matches "a/b/", and the spelling met
    // first is returned.
    std::filesystem::path normal = std::filesystem::path(dir).lexically_normal();
    if (normal.has_filename() == false && normal.has_parent_path() && normal != "/") {
      normal = normal.parent_path();  // "a/b/" and "a/b" are one directory
    }
    bool known = false;
    for (const auto& s : seen) known = known || s == normal;
    if (known) continue;
    seen.push_back(normal);
    out.push_back(dir);
  }
  return out;
}

}  // namespace platform
