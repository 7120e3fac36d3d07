// The kept game as a file: where the desktop keeps it, publishing it whole, reading it carefully,
// and the keeper that writes it after each closed year.
#pragma once
#include <string>

#include "model/kept_game.h"

namespace card {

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

// Keeps the running game in `path` after every closed year and removes it when the game is
// finished; "" keeps nothing. A write that fails says so in one line on standard error.
void KeepGameIn(const std::string& path);

// The desktop's start: the game kept in `path`, if one is there, becomes the game to continue
// (returns its year); a refused file is named on standard error and a new game starts (0).
int ContinueGameFrom(const std::string& path);

}  // namespace card
