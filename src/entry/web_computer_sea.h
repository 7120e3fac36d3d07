// The page's game in a sea with computer companies, played in the page alone: the others'
// averages beside the picture after every year, the sea's debrief offered at the end.
#pragma once
#include <string>
#include <vector>

#include "app/run_game.h"
#include "app/local_sea.h"

namespace webcomputersea {

// `start` for a new sea of its game number (or one the clock draws) against `computers`; not
// kept, since a kept game is one company's alone. False when the sea cannot be made.
bool Start(std::vector<model::ComputerBehaviour> computers, app::GameStart& start);

// At the final page of such a game: the last line and the debrief to the page; nothing for any
// other game.
void OfferDebrief(const std::string& player_name);

}  // namespace webcomputersea
