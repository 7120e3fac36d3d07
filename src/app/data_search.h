// Where the desktop looks for its data files.
#pragma once
#include <string>
#include <vector>

namespace app {

// The directory of the running executable (symbolic links resolved), or "" when unknown.
std::string ExecutableDir(const char* argv0);

// The data directories in the order they are tried; env_dir is FISHERY_DATA_DIR (nullptr or
// empty: not set) and exe_dir the directory of the running executable ("" when unknown).
std::vector<std::string> DataCandidates(const char* env_dir, const std::string& exe_dir);
bool HoldsDataFiles(const std::string& dir);
// A line for standard error when FISHERY_DATA_DIR (env_dir) is set but is no directory, else "".
std::string MissingDataDirNote(const char* env_dir);
// The first candidate that holds the data files, or "" when none does.
std::string FindDataDir(const std::vector<std::string>& candidates);

}  // namespace app
