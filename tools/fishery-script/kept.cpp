/*
 * Keeps the running game on disk as its years close and takes up a kept one at the start, through
 * values shared by the whole process. RememberStartDirectory has to run before the process changes
 * directory, because KeepIn and FillKeeping resolve names against what it saved.
 */
#include "kept.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/kept_game_file.h"
#include "platform/publish_file.h"

namespace runner {
namespace {

std::filesystem::path StartDirectory;
std::string KeepPath;  // "": no `keep` line yet
bool Failed = false;

std::string FromStart(const std::string& file) {
  return (StartDirectory / file).string();  // an absolute file stays as it is
}

}  // namespace

void RememberStartDirectory() {
  std::error_code ec;
  StartDirectory = std::filesystem::current_path(ec);
}

void KeepIn(const std::string& file) {
  KeepPath = FromStart(file);
  platform::RemoveStaleTemporaries(KeepPath);
}

bool KeepFailed() {
  return Failed;
}

bool FillKeeping(const headless::ScriptHost& host, app::GameStart& start) {
  start.on_year_closed = [] {
    // KeepPath is read when the year closes, so a later KeepIn moves the keeping without new
    // callbacks. Failed stays set even if a later year is written.
    if (!KeepPath.empty() && !app::KeepRunningGame(KeepPath, "fishery-script")) Failed = true;
  };
  start.on_game_finished = [] {
    if (!KeepPath.empty()) ::unlink(KeepPath.c_str());
  };
  if (host.continue_file().empty()) return true;
  model::KeptGame kept;
  std::string reason;
  const app::KeptFile read = app::ReadKeptGameFile(FromStart(host.continue_file()), kept, reason);
  if (read == app::KeptFile::Read) {
    start.continued = kept;
    return true;
  }
  // An absent file gets its wording here; any other refusal prints `reason` as the read left it.
  if (read == app::KeptFile::Absent) reason = "no such file";
  std::fprintf(stderr, "fishery-script: line %d: cannot continue %s: %s\n", host.continue_line(),
               host.continue_file().c_str(), reason.c_str());
  return false;
}

}  // namespace runner
