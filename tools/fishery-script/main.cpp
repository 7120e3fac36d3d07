// fishery-script SCRIPT [DIR]: runs the game on the scripted backend.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dump.h"
#include "platform/headless/script_host.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "shell/shell_state.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: fishery-script SCRIPT [DIR]\n");
    return 2;
  }
  // A directory opens as a stream that reads nothing: it would pass for an empty script.
  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(argv[1], ec)) in.open(argv[1]);
  std::vector<std::string> lines;
  for (std::string line; in && std::getline(in, line);) lines.push_back(line);
  if (!in.is_open() || in.bad()) {
    std::fprintf(stderr, "fishery-script: cannot read %s\n", argv[1]);
    return 2;
  }
  // The whole script is checked before the game starts.
  headless::ScriptHost host(std::move(lines), runner::WriteDump);
  if (!host.error().empty()) {
    std::fprintf(stderr, "fishery-script: %s\n", host.error().c_str());
    return 2;
  }
  if (argc == 3 && chdir(argv[2]) != 0) {
    std::fprintf(stderr, "fishery-script: cannot enter %s\n", argv[2]);
    return 2;
  }
  host.Prepare();
  platform::SetHost(&host);
  const int code = platform::RunProgram(shell::GameMain);
  platform::SetHost(nullptr);
  platform::HeapReset();
  return code;
}
