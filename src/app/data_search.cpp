// Where the desktop finds its data files: the directories tried, in order, and the first that
// holds them all.
#include "app/data_search.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/data_file.h"

// Where an installed tree keeps the data, seen from the executable's directory, and the absolute
// place the build was configured to install it to.
#ifndef FISHERY_EXE_TO_DATA
#define FISHERY_EXE_TO_DATA ""
#endif
#ifndef FISHERY_INSTALLED_DATA
#define FISHERY_INSTALLED_DATA ""
#endif

namespace app {

namespace fs = std::filesystem;

std::string ExecutableDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 != nullptr && std::string(argv0).find('/') != std::string::npos) {
    exe = fs::absolute(argv0, ec);
  }
  if (ec || exe.empty()) return "";
  return exe.parent_path().string();
}

std::vector<std::string> DataCandidates(const char* env_dir, const std::string& exe_dir) {
  std::vector<std::string> dirs;
  if (env_dir != nullptr && env_dir[0] != '\0') dirs.push_back(env_dir);
  if (!exe_dir.empty()) {
    dirs.push_back((fs::path(exe_dir) / "data").string());
    // An unpacked package tree works wherever it lies.
    if (FISHERY_EXE_TO_DATA[0] != '\0') {
      dirs.push_back((fs::path(exe_dir) / FISHERY_EXE_TO_DATA).lexically_normal().string());
    }
  }
  if (FISHERY_INSTALLED_DATA[0] != '\0') dirs.push_back(FISHERY_INSTALLED_DATA);
  return platform::DistinctDirectories(dirs);
}

bool HoldsDataFiles(const std::string& dir) {
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return false;
  for (const char* name : platform::kDataFileNames) {
    if (!fs::exists(fs::path(dir) / name, ec)) return false;
  }
  return true;
}

std::string MissingDataDirNote(const char* env_dir) {
  std::error_code ec;
  if (env_dir == nullptr || env_dir[0] == '\0' || fs::is_directory(env_dir, ec)) return "";
  return std::string("fishery: FISHERY_DATA_DIR names no directory ('") + env_dir +
         "'); looking further\n";
}

std::string FindDataDir(const std::vector<std::string>& candidates) {
  for (const std::string& dir : candidates) {
    if (HoldsDataFiles(dir)) return dir;
  }
  return "";
}

}  // namespace app
