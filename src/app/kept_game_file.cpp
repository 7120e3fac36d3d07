#include "app/kept_game_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/kept_game_text.h"
#include "platform/data_file.h"
#include "platform/file_system.h"
#include "platform/host.h"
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
  // Whole or not at all, as every file written for people, and never through a link or over
  // what is no file.
  if (platform::ReplaceRegularFile(path, text)) return true;
  error = errno == ENOTSUP ? "not a regular file" : std::strerror(errno != 0 ? errno : EIO);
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

bool KeepRunningGame(const std::string& path, const char* program) {
  const std::string text = KeptTextOfRunningGame();
  if (text.empty()) return true;  // not a year that can be continued
  std::string error;
  if (PublishFile(path, text, error)) return true;
  std::fprintf(stderr, "%s: cannot write %s: %s\n", program, path.c_str(), error.c_str());
  platform::TellPlayer("Игра не сохранена: " + error);
  return false;
}

KeptGameLock::KeptGameLock(const std::string& kept_path) {
  if (kept_path.empty()) return;
  if (const std::string parent = platform::ParentPath(kept_path); !parent.empty()) {
    platform::MakeDirectories(parent);
  }
  // No lock to be had at all: nothing to share it with either.
  handle_ = platform::LockFile(kept_path + ".lock", taken_);
}

KeptGameLock::~KeptGameLock() { platform::UnlockFile(handle_); }

std::optional<model::KeptGame> GameKeptIn(const std::string& path) {
  if (path.empty()) return std::nullopt;
  platform::RemoveStaleTemporaries(path);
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
  start.on_year_closed = [path] { KeepRunningGame(path, "fishery"); };
  start.on_game_finished = [path] { platform::RemoveFile(path); };  // a finished game is not kept
}

}  // namespace app
