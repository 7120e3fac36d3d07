// Every folder of the source tree reads only downwards: which project headers each may include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support.h"

namespace {

namespace fs = std::filesystem;

struct Layer {
  const char* folder;                // under src/
  std::vector<std::string> allowed;  // include prefixes
};

// The backends: nothing in src/ includes one unless its row names it.
const char* const kBackends[] = {"platform/sdl/", "platform/headless/", "platform/png/",
                                 "platform/web/"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kCore = {"platform/", "resources/", "services/", "winmgr/",
                                        "content/",  "model/",     "game/",     "shell/"};
std::vector<std::string> Below(const char* layer) {  // the core layers up to and with `layer`
  std::vector<std::string> prefixes;
  for (const std::string& p : kCore) {
    prefixes.push_back(p);
    if (p == std::string(layer) + "/") break;
  }
  return prefixes;
}

const std::vector<Layer>& Layers() {
  static const std::vector<Layer> layers = {
      // data_files.h: generated from the build's list of data files.
      {"platform", {"platform/", "data_files.h"}},
      {"platform/headless", {"platform/", "platform/headless/", "platform/png/"}},
      {"platform/png", {"platform/", "platform/png/"}},
      {"platform/sdl", {"platform/", "platform/sdl/"}},
      {"platform/web", {"platform/", "platform/web/"}},
      {"resources", Below("resources")},
      {"services", Below("services")},
      {"winmgr", Below("winmgr")},
      {"content", Below("content")},
      // The model computes only: none of the screen, input or windows, just the random numbers.
      {"model", {"model/", "platform/random.h"}},
      {"game", Below("game")},
      {"shell", Below("shell")},
      {"app", Join(Below("shell"), {"app/", "platform/png/"})},
      // dump.h, kept.h, computer_sea.h: the runner's state dump, kept games and computer seas
      // (tools/fishery-script).
      {"entry",
       {"app/", "platform/", "platform/sdl/", "platform/headless/", "platform/png/",
        "platform/web/", "dump.h", "kept.h", "computer_sea.h"}},
  };
  return layers;
}

bool Allows(const Layer& layer, const std::string& target) {
  std::string best;  // the longest allowed prefix decides
  for (const std::string& prefix : layer.allowed) {
    if (target.rfind(prefix, 0) == 0 && prefix.size() > best.size()) best = prefix;
  }
  if (best.empty()) return false;
  for (const char* backend : kBackends) {
    const std::string b = backend;
    if (target.rfind(b, 0) == 0 && best.size() < b.size()) return false;
  }
  return true;
}

// Project includes of every source in `dir` (not its subfolders) that `layer` does not allow,
// as "file: include". A bare name is free only for a header beside the file: one found on an
// include path from elsewhere must be named by the row.
std::vector<std::string> ForbiddenIncludesIn(const Layer& layer, const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("#include \"", 0) != 0) continue;
      const std::string target = line.substr(10, line.find('"', 10) - 10);
      if (target.find('/') == std::string::npos && fs::exists(dir / target)) continue;
      if (!Allows(layer, target)) found.push_back(entry.path().filename().string() + ": " + target);
    }
  }
  return found;
}

std::vector<std::string> ForbiddenIncludes(const Layer& layer) {
  return ForbiddenIncludesIn(layer, fs::path(testsupport::SourceDir()) / "src" / layer.folder);
}

}  // namespace

TEST(Layers, EveryFolderIncludesOnlyTheLayersBelowIt) {
  for (const Layer& layer : Layers()) {
    EXPECT_EQ(ForbiddenIncludes(layer), std::vector<std::string>()) << layer.folder;
  }
}

TEST(Layers, EveryFolderHasARule) {
  std::set<std::string> ruled;
  for (const Layer& layer : Layers()) ruled.insert(layer.folder);
  const fs::path src = fs::path(testsupport::SourceDir()) / "src";
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_directory()) continue;
    const std::string folder = fs::relative(entry.path(), src).generic_string();
    EXPECT_EQ(ruled.count(folder), 1u) << "src/" << folder << " has no row in Layers()";
  }
  // Sources lie in the folders only.
  for (const auto& entry : fs::directory_iterator(src)) {
    EXPECT_FALSE(entry.is_regular_file() && entry.path().extension() != ".txt")
        << entry.path().filename() << " lies in src/ itself";
  }
}

// The rule itself: a backend is reached only where its row names it.
TEST(Layers, BackendsAreReachedOnlyByName) {
  const Layer core{"x", {"platform/", "model/"}};
  EXPECT_TRUE(Allows(core, "platform/host.h"));
  EXPECT_TRUE(Allows(core, "model/game_state.h"));
  EXPECT_FALSE(Allows(core, "platform/sdl/sdl_host.h"));
  EXPECT_FALSE(Allows(core, "platform/web/web_host.h"));
  EXPECT_FALSE(Allows(core, "shell/shell_state.h"));
  const Layer exact{"x", {"platform/random.h"}};
  EXPECT_TRUE(Allows(exact, "platform/random.h"));
  EXPECT_FALSE(Allows(exact, "platform/graph.h"));
  const Layer entry{"x", {"platform/", "platform/sdl/"}};
  EXPECT_TRUE(Allows(entry, "platform/sdl/sdl_host.h"));
  EXPECT_FALSE(Allows(entry, "platform/png/png_file.h"));
}

// Bare names: a header beside the file passes, one from another folder's include path does not.
TEST(Layers, BareIncludesPassOnlyBesideTheFileOrByName) {
  const fs::path dir = testsupport::MakeScratchDir("layers_bare");
  std::ofstream(dir / "beside.h") << "#pragma once\n";
  std::ofstream(dir / "user.cpp") << "#include \"beside.h\"\n#include \"elsewhere.h\"\n";
  const Layer plain{"x", {"platform/"}};
  EXPECT_EQ(ForbiddenIncludesIn(plain, dir), std::vector<std::string>{"user.cpp: elsewhere.h"});
  const Layer naming{"x", {"platform/", "elsewhere.h"}};
  EXPECT_EQ(ForbiddenIncludesIn(naming, dir), std::vector<std::string>());
}
