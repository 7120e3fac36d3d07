// One way into the game for every front end: reset every layer, install the host, run the game,
// remove the host.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/kept_game.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace app {

struct GameStart {
  uint32_t game_number = 0;  // 1..kMaxGameNumber, or 0: the clock picks it
  bool mouse = true;         // a mouse driver is installed
  uint32_t heap_capacity = platform::kDefaultHeapCapacity;
  // The pupil's name (UTF-8, free text, may be empty) for the result card; cleaned where used.
  std::string player_name;
  // Called when the final page has been drawn, with the finished game still in the layers
  // (see final_card.h); empty: the figures go nowhere.
  std::function<void()> on_final_page;
  // A kept game to take up in place of a new one: its number, figures and draws (game_number
  // is then not used).
  std::optional<model::KeptGame> continued;
  // Called each time a year has been closed and the next begun, its figures drawn: the running
  // game is then one to keep (see game/game_keeper.h). Empty: nothing is kept.
  std::function<void()> on_year_closed;
  // Called as the last year is closed, before the final page: the finished game is kept no more.
  std::function<void()> on_game_finished;
  // A shared sea's closer of the years (see game::YearCloser); empty: the single game.
  std::function<bool()> close_year;
  // The make-up of a sea played in this program (see local_sea.h), for the card; "" otherwise.
  std::string sea_makeup;
};

// Every layer's records back to their program-start values, the mouse driver not installed.
// The host is left alone.
void ResetAllLayers();

// Runs the whole game under `host` and returns its exit code.
int RunGame(platform::Host& host, const GameStart& start);

// The player_name of the game RunGame is running ("" outside a run): a continued game's own
// name when it has one.
const std::string& RunningPlayerName();
// Whether the running game was taken up from the figures an earlier version kept.
bool RunningGameFromFigures();
// The running game's GameStart::sea_makeup.
const std::string& RunningSeaMakeup();

}  // namespace app
