// The runner's `sea` line: the game as one company of a sea with computer companies.
#pragma once
#include "app/local_sea.h"
#include "app/run_game.h"
#include "platform/headless/script_host.h"

namespace runner {

// Sets `start` up to play in `sea` when the script has a `sea` line; false, with the reason on
// standard error, when that sea cannot be made.
bool FillComputerSea(headless::ScriptHost& host, app::GameStart& start, app::LocalSea& sea);

}  // namespace runner
