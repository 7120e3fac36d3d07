/*
 * Keeps the running game in one file between sessions and reads it back. GameKeptIn is the way in
 * at the start: it clears old temporaries, reads, and gives a game or nothing. KeepGameIn hooks
 * the way out to a GameStart, so that each closed year rewrites the file and the game's end
 * removes it. KeptGameLock guards the same path through a separate ".lock" file, since the kept
 * file itself is replaced at each write.
 */
#include "app/kept_game_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/kept_game_text.h"
#include "platform/data_file.h"
#include "platform/host.h"
#include "platform/publish_file.h"
#include "platform/user_dirs.h"

namespace app {
std::string KeptGamePath(const char* xdg_state_home, const char* home) {
  const std::string state = platform::StateHome(xdg_state_home, home);
  return state.empty() ? "" : state + "/fishery/game.kept";
}

std::string DefaultKeptGamePath() {
  return KeptGamePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

bool PublishFile(const std::string& path, const std::string& text, std::string& error) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // The result in `ec` is not looked at: if the directory could not be made, the write below fails
  // and gives the reason.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Whole or not at all, as every file written for people, and never through a link or over
  // what is no file.
  if (platform::ReplaceRegularFile(path, text)) return true;
  error = errno == ENOTSUP ? "not a regular file" : std::strerror(errno != 0 ? errno : EIO);
  return false;
}

KeptFile ReadKeptGameFile(const std::string& path, model::KeptGame& kept, std::string& reason) {
  std::string text;
  bool missing = false;
  // `missing` tells a file that is not there, the normal case for a first game, from one that is
  // there but cannot be used.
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

// Neither taken() nor an exception reports a lock that could not be made; taken() is true only
// when flock finds another holder.
KeptGameLock::KeptGameLock(const std::string& kept_path) {
  if (kept_path.empty()) return;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(kept_path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, O_NONBLOCK keeps the open
  // from hanging on a pipe, and O_CLOEXEC keeps a program started from here from inheriting the
  // descriptor and with it the lock.
  fd_ = ::open((kept_path + ".lock").c_str(),
               O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0) return;  // no lock to be had: nothing to share it with either
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Read before close(), which may change errno.
    taken_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
  }
}

KeptGameLock::~KeptGameLock() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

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
  // `path` is captured by value because the actions run long after this call returns. A failed
  // write has already been reported by KeepRunningGame, so its result is dropped and play goes on.
  start.on_year_closed = [path] { KeepRunningGame(path, "fishery"); };
  start.on_game_finished = [path] { ::unlink(path.c_str()); };  // a finished game is not kept
}

}  // namespace app
