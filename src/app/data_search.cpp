// Where the desktop finds its data files: the directories tried, in order, and the first that
// holds them all.
#include "app/data_search.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/data_file.h"
#include "platform/file_system.h"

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
  const std::string exe = platform::ExecutablePath(argv0);
  return exe.empty() ? "" : platform::ParentPath(exe);
}

std::vector<std::string> DataCandidates(const char* env_dir, const std::string& exe_dir) {
  std::vector<std::string> dirs;
  if (env_dir != nullptr && env_dir[0] != '\0') dirs.push_back(env_dir);
  if (!exe_dir.empty()) {
    dirs.push_back(platform::PathUnder(exe_dir, "data"));
    // An unpacked package tree works wherever it lies.
    if (FISHERY_EXE_TO_DATA[0] != '\0') {
      dirs.push_back((fs::path(exe_dir) / FISHERY_EXE_TO_DATA).lexically_normal().string());
    }
  }
  if (FISHERY_INSTALLED_DATA[0] != '\0') dirs.push_back(FISHERY_INSTALLED_DATA);
  return platform::DistinctDirectories(dirs);
}

bool HoldsDataFiles(const std::string& dir) {
  if (dir.empty() || !platform::IdentifyFile(dir).directory) return false;
  for (const char* name : platform::kDataFileNames) {
    if (!platform::IdentifyFile(platform::PathUnder(dir, name)).exists) return false;
  }
  return true;
}

std::string MissingDataDirNote(const char* env_dir) {
  if (env_dir == nullptr || env_dir[0] == '\0' || platform::IdentifyFile(env_dir).directory) return "";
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
