// Helpers shared by the tests.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

std::string SourceDir();  // the project's source tree
std::string BinaryDir();  // the build tree
std::string DataDir();    // build/data
// ../shared/fixtures beside the project, or "" when absent (tests then skip).
std::string FixturesDir();

// Runs fishery-script on the given lines in DIR (default: the data directory); returns the exit
// code, with standard output in out. Each call gets its own scratch directory for shots/dumps.
struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;      // standard error
  std::string scratch;  // where relative shot/dump names land: use ScratchPath
};
RunResult RunScript(const std::vector<std::string>& lines, const std::string& dir = "");

std::string MakeScratchDir(const std::string& tag);
bool ReadFileBytes(const std::string& path, std::string& bytes);

}  // namespace testsupport
