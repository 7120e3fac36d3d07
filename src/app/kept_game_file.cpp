#include "app/kept_game_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/kept_game_text.h"
#include "platform/data_file.h"
#include "platform/file_system.h"
#include "platform/publish_file.h"
#include "platform/user_dirs.h"

namespace app {
namespace {
std::string KeptGameIn(const std::string& state) {
  return state.empty() ? "" : state + "/fishery/game.kept";
}
}  // namespace

std::string KeptGamePath(const char* xdg_state_home, const char* home) {
  return KeptGameIn(platform::StateHome(xdg_state_home, home));
}

std::string DefaultKeptGamePath() { return KeptGameIn(platform::UserStateHome()); }

bool PublishFile(const std::string& path, const std::string& text, std::string& error) {
  if (const std::string parent = platform::ParentPath(path); !parent.empty()) {
    platform::MakeDirectories(parent);
  }
  // Whole or not at all, as every file written for people: the shared temporary-file writer.
  platform::PendingFile file;
  errno = 0;
  if (file.Create(path) && file.Write(text) && file.Finish() && file.ReplaceAs(path)) return true;
  error = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

KeptFile ReadKeptGameFile(const std::string& path, model::KeptGame& kept, std::string& reason) {
  std::string text;
  bool missing = false;
  if (!platform::ReadSmallFile(path, model::kMaxKeptGameText, text, reason, &missing)) {
    return missing ? KeptFile::Absent : KeptFile::Refused;
  }
  if (model::DecodeKeptGame(text, kept, reason)) return KeptFile::Read;
  return KeptFile::Refused;
}

void KeepRunningGame(const std::string& path) {
  const std::string text = KeptTextOfRunningGame();
  if (text.empty()) return;  // not a year that can be continued
  std::string error;
  if (!PublishFile(path, text, error)) {
    std::fprintf(stderr, "fishery: the game could not be kept: %s: %s\n", path.c_str(),
                 error.c_str());
  }
}

std::optional<model::KeptGame> GameKeptIn(const std::string& path) {
  if (path.empty()) return std::nullopt;
  model::KeptGame kept;
  std::string reason;
  switch (ReadKeptGameFile(path, kept, reason)) {
    case KeptFile::Absent:
      return std::nullopt;
    case KeptFile::Refused:
      std::fprintf(stderr, "fishery: kept game %s ignored, a new game starts: %s\n", path.c_str(),
                   reason.c_str());
      return std::nullopt;
    case KeptFile::Read:
      break;
  }
  return kept;
}

void KeepGameIn(const std::string& path, GameStart& start) {
  if (path.empty()) return;
  start.on_year_closed = [path] { KeepRunningGame(path); };
  start.on_game_finished = [path] { platform::RemoveFile(path); };  // a finished game is not kept
}

}  // namespace app
