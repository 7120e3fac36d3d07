// The web page's start: the kept game read from the page's storage (or a learning platform's),
// the start page filled and each press decided by app::StartFlow, and the game kept after every
// closed year.
#pragma once
#include <string>
#include <vector>

#include "app/local_sea.h"
#include "app/run_game.h"

namespace webstart {

// Waits for the pupil's choice and fills `start` with it (the kept game or a new one, the name),
// and `computers` with the computer companies of a sea chosen to play alone (empty for none);
// false when a sea's teacher started the game instead (see web_sea.h).
bool ChooseGame(app::GameStart& start, std::vector<model::ComputerBehaviour>& computers);

// The name in the start page's field, cleaned.
std::string NameOnPage();

// The actions that keep the page's own game after each closed year and drop it at the end;
// always true (the game can start).
bool KeepGameInPage(app::GameStart& start);

}  // namespace webstart
