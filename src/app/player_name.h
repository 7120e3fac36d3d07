// The pupil's name as every front end takes it: free text, cleaned once for the card and the
// screen beside the game.
#pragma once

#include "model/player_text.h"

namespace app {

using model::CleanPlayerName;
using model::kMaxPlayerNameChars;

}  // namespace app
