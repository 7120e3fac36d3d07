// The desktop entry's own services, kept apart from the game so that tests can call them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace entry {

enum class Action { Play, Help, Version, Refuse };

struct Options {
  Action action = Action::Play;
  uint32_t game_number = 0;  // 0: none asked for
  std::string error;         // for Refuse: one line, without the program name
};

Options ParseOptions(const std::vector<std::string>& args);  // the arguments after the name

std::string UsageText(const std::vector<std::string>& data_dirs);  // where data is looked for
std::string VersionText();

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

}  // namespace entry
