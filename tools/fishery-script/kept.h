// The runner's kept games: `keep FILE` and `continue FILE`, FILE relative to the directory the
// runner was started in.
#pragma once
#include <string>

#include "app/run_game.h"
#include "platform/headless/script_host.h"

namespace runner {

// Before the runner enters the game's directory.
void RememberStartDirectory();

// The keeper of `keep` lines: the closed years from then on are kept in `file`.
void KeepIn(const std::string& file);

// Whether a closed year could not be written where `keep` said.
bool KeepFailed();

// After Prepare: the game of a `continue` line becomes the one `start` takes up, and the years
// closed are kept where the latest `keep` line says. False, with the message on standard error,
// when the file to continue is refused.
bool FillKeeping(const headless::ScriptHost& host, app::GameStart& start);

}  // namespace runner
