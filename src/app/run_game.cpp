#include "app/run_game.h"

#include <utility>

#include "content/text_storage.h"
#include "game/final_page.h"
#include "game/game_keeper.h"
#include "game/year_passed.h"
#include "model/game_state.h"
#include "platform/mouse_driver.h"
#include "resources/compressed_text.h"
#include "resources/font.h"
#include "resources/messages.h"
#include "shell/game_to_continue.h"
#include "shell/shell_state.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace app {
namespace {

// The game's hooks take plain functions; the start's actions and name live here for the run.
std::function<void()> FinalPageAction;
std::function<void()> YearClosedAction;
std::function<void()> GameFinishedAction;
std::function<bool()> YearCloser;
std::string PlayerName;
bool FromFigures = false;
std::string SeaMakeupText;

template <std::function<void()>* Action>
void CallAction() {
  if (*Action) (*Action)();
}

// Installs `action` as the hook `set` takes (nullptr for none); an empty action clears it.
template <std::function<void()>* Action>
void Install(void (*set)(void (*)()), std::function<void()> action) {
  *Action = std::move(action);
  set(*Action ? &CallAction<Action> : nullptr);
}

bool CloseYear() {
  return YearCloser();
}

void InstallActions(const GameStart* start) {
  Install<&FinalPageAction>(game::SetFinalPageHandler,
                            start != nullptr ? start->on_final_page : nullptr);
  Install<&YearClosedAction>(game::SetYearClosedHandler,
                             start != nullptr ? start->on_year_closed : nullptr);
  Install<&GameFinishedAction>(game::SetGameFinishedHandler,
                               start != nullptr ? start->on_game_finished : nullptr);
  YearCloser = start != nullptr ? start->close_year : nullptr;
  game::SetYearCloser(YearCloser ? &CloseYear : nullptr);
}

}  // namespace

void ResetAllLayers() {
  // From the top down: the machine's heap goes last, under blocks the layers above forget.
  for (bool& open : shell::WindowOpen) open = false;
  shell::ForgetGameToContinue();
  model::ResetGameState();
  content::ResetTextLines();
  winmgr::Win = winmgr::WindowTableRecord{};
  winmgr::ResetManagerState();
  winmgr::Input = winmgr::InputStateRecord{};
  winmgr::ResetScreenButtons();
  winmgr::ResetMouseLayer();
  resources::MessageFile = resources::MessageTable{};
  resources::ResetFont();
  resources::ResetCompressedRead();
  platform::ResetMouseDriver(false);
  platform::ResetMachine();
}

int RunGame(platform::Host& host, const GameStart& start) {
  ResetAllLayers();
  platform::ResetMouseDriver(start.mouse);
  platform::HeapReset(start.heap_capacity);
  platform::SetGameNumber(start.game_number);
  platform::SetHost(&host);
  if (start.continued) shell::SetGameToContinue(*start.continued);
  InstallActions(&start);
  // The name is the pupil's who began the game, whoever continues it.
  const bool named = start.continued && !start.continued->name.empty();
  PlayerName = named ? start.continued->name : start.player_name;
  FromFigures = start.continued && start.continued->from_figures;
  SeaMakeupText = start.sea_makeup;
  const int code = platform::RunProgram(shell::GameMain);
  PlayerName.clear();
  FromFigures = false;
  SeaMakeupText.clear();
  InstallActions(nullptr);
  shell::ForgetGameToContinue();  // a start-up that failed early never took it
  platform::SetHost(nullptr);
  platform::HeapReset();  // gives back what the game still held
  return code;
}

const std::string& RunningPlayerName() {
  return PlayerName;
}

bool RunningGameFromFigures() {
  return FromFigures;
}

const std::string& RunningSeaMakeup() {
  return SeaMakeupText;
}

}  // namespace app
