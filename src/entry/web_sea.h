// The page's game as one company of the class's shared sea (page.html's Fishery.sea): its
// figures come from the sea's server, and window 8 waits for the sea to close the year.
#pragma once
#include "app/run_game.h"

namespace websea {

// The start page's choice of a game in the sea.
constexpr int kSeaChoice = -2;

// `start` for the sea the start page has joined, from the figures the server sent for the
// company's year; false when the server's first figures were no game.
bool StartInSea(app::GameStart& start);

}  // namespace websea
