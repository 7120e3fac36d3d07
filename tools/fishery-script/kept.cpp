#include "kept.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "card/kept_game_file.h"
#include "shell/game_to_continue.h"

namespace runner {
namespace {

std::filesystem::path StartDirectory;

std::string FromStart(const std::string& file) {
  return (StartDirectory / file).string();  // an absolute file stays as it is
}

}  // namespace

void RememberStartDirectory() {
  std::error_code ec;
  StartDirectory = std::filesystem::current_path(ec);
}

void KeepIn(const std::string& file) {
  card::KeepGameIn(FromStart(file));
}

bool ContinueFrom(const headless::ScriptHost& host) {
  if (host.continue_file().empty()) return true;
  model::KeptGame kept;
  std::string reason;
  const card::KeptFile read = card::ReadKeptGameFile(FromStart(host.continue_file()), kept, reason);
  if (read == card::KeptFile::Read) {
    shell::SetGameToContinue(kept);
    return true;
  }
  if (read == card::KeptFile::Absent) reason = "no such file";
  std::fprintf(stderr, "fishery-script: line %d: cannot continue %s: %s\n", host.continue_line(),
               host.continue_file().c_str(), reason.c_str());
  return false;
}

}  // namespace runner
