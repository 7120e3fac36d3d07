// The desktop's choice of the game: the kept game and its lock, the command line and the start
// page (shown and fed here, decided by app::StartFlow).
#pragma once
#include <memory>

#include "app/kept_game_file.h"
#include "app/local_sea.h"
#include "app/options.h"
#include "app/run_game.h"
#include "platform/sdl/sdl_host.h"

namespace desktop {

// Fills `start` with the game to play, its name and its keeping; `lock` then holds the kept
// game for this window. A sea with computer companies chosen on the start page is set up in
// `sea` (sea_started() says so), its line in the window's title; such a game is not kept.
// False when the pupil left the start page.
bool ChooseGame(sdlhost::SdlHost& host, const app::Options& options, app::GameStart& start,
                std::unique_ptr<app::KeptGameLock>& lock, app::LocalSea& sea, bool& sea_started);

}  // namespace desktop
