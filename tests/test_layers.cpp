// The lower layers read only downwards: which project headers each folder may include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

struct Layer {
  const char* folder;                // under the source tree
  std::vector<std::string> allowed;  // include prefixes (ending in "/") or exact headers
};

// Project includes ("dir/file.h") of every source in folder (not its subfolders), as
// "file: include".
std::vector<std::string> ForbiddenIncludes(const Layer& layer) {
  std::vector<std::string> found;
  const std::filesystem::path dir = std::filesystem::path(testsupport::SourceDir()) / layer.folder;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("#include \"", 0) != 0) continue;
      const std::string target = line.substr(10, line.find('"', 10) - 10);
      if (target.find('/') == std::string::npos) continue;  // beside the file
      bool ok = false;
      for (const std::string& a : layer.allowed) {
        ok = ok || (a.back() == '/' ? target.rfind(a, 0) == 0 : target == a);
      }
      if (!ok) found.push_back(entry.path().filename().string() + ": " + target);
    }
  }
  return found;
}

}  // namespace

TEST(Layers, LowerFoldersIncludeNothingAboveThem) {
  const Layer layers[] = {
      {"src/platform", {"platform/"}},
      {"src/platform/headless", {"platform/"}},
      {"src/platform/png", {"platform/"}},
      {"src/resources", {"platform/", "resources/"}},
      {"src/services", {"platform/", "resources/", "services/"}},
      {"src/winmgr", {"platform/", "resources/", "services/", "winmgr/"}},
      // The model computes only: none of the screen, input or windows, just the random numbers.
      {"src/model", {"model/", "platform/random.h"}},
  };
  for (const Layer& layer : layers) {
    EXPECT_EQ(ForbiddenIncludes(layer), std::vector<std::string>()) << layer.folder;
  }
}
