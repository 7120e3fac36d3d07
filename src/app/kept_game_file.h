// The kept game as a file: where the desktop keeps it, publishing it whole, reading it carefully,
// and the actions of a game start that keep it after each closed year.
#pragma once
#include <optional>
#include <string>

#include "app/run_game.h"
#include "model/kept_game.h"

namespace app {

// $XDG_STATE_HOME/fishery/game.kept, else $HOME/.local/state/fishery/game.kept; relative bases
// are ignored. "" when neither is absolute.
std::string KeptGamePath(const char* xdg_state_home, const char* home);
std::string DefaultKeptGamePath();  // from the environment

// Writes `text` to `path` whole or not at all: a temporary file beside it, fsync, rename. Missing
// parent directories are made. False with the reason (strerror) on failure.
bool PublishFile(const std::string& path, const std::string& text, std::string& error);

enum class KeptFile { Absent, Read, Refused };
// A regular file of at most the kept game's size, opened without blocking, decoded and checked.
// Refused leaves the one-line reason.
KeptFile ReadKeptGameFile(const std::string& path, model::KeptGame& kept, std::string& reason);

// Writes the running game to `path` (a year-closed action's work); a year that cannot be
// continued is not written. A write that fails says so on the player's line ("Игра не
// сохранена: …") and in one line on standard error from `program`, and gives false.
bool KeepRunningGame(const std::string& path, const char* program);

// One window per kept game: an exclusive lock on a file beside it, held while the object lives.
// taken() when another process holds it.
class KeptGameLock {
 public:
  explicit KeptGameLock(const std::string& kept_path);
  ~KeptGameLock();
  KeptGameLock(const KeptGameLock&) = delete;
  KeptGameLock& operator=(const KeptGameLock&) = delete;
  bool taken() const { return taken_; }

 private:
  int fd_ = -1;
  bool taken_ = false;
};

// The desktop's game to continue: the one kept in `path`, if one is there; a refused file is
// named on standard error and a new game starts (nullopt). Temporaries of writers gone are
// removed first.
std::optional<model::KeptGame> GameKeptIn(const std::string& path);

// The actions that keep the running game in `path` after every closed year and remove it once
// the game is finished; "" keeps nothing.
void KeepGameIn(const std::string& path, GameStart& start);

}  // namespace app
