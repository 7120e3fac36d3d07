// The kept game as text, for a front end that keeps it somewhere else than in a file: a page's
// storage or a learning platform's record of a suspended lesson.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "model/kept_game.h"

namespace app {

// The running game's text (a year-closed action's work); "" for a year that cannot be continued.
std::string KeptTextOfRunningGame();

// The game kept in `text`, its decisions played again; nullopt with the one-line reason for
// anything EncodeKeptGame (or the earlier figures format) did not write, or decisions no play
// makes (an empty text is refused as "empty").
std::optional<model::KeptGame> KeptGameOfText(std::string_view text, std::string& reason);

}  // namespace app
