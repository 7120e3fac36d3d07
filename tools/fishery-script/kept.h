// The runner's kept games: `keep FILE` and `continue FILE`, FILE relative to the directory the
// runner was started in.
#pragma once
#include <string>

#include "platform/headless/script_host.h"

namespace runner {

// Before the runner enters the game's directory.
void RememberStartDirectory();

// The keeper of `keep` lines.
void KeepIn(const std::string& file);

// After Prepare: the game of a `continue` line becomes the game to continue. False, with the
// message on standard error, when its file is refused.
bool ContinueFrom(const headless::ScriptHost& host);

}  // namespace runner
