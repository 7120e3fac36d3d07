#include "app/run_game.h"

#include <utility>

#include "content/text_storage.h"
#include "game/final_page.h"
#include "model/game_state.h"
#include "platform/mouse_driver.h"
#include "resources/compressed_text.h"
#include "resources/font.h"
#include "resources/messages.h"
#include "shell/shell_state.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace app {
namespace {

// The final page takes a plain function; the start's handler and name live here for the run.
std::function<void()> FinalPageAction;
std::string PlayerName;

void OnFinalPage() {
  if (FinalPageAction) FinalPageAction();
}

void InstallFinalPageHandler(std::function<void()> action) {
  FinalPageAction = std::move(action);
  game::SetFinalPageHandler(FinalPageAction ? &OnFinalPage : nullptr);
}

}  // namespace

void ResetAllLayers() {
  // From the top down: the machine's heap goes last, under blocks the layers above forget.
  for (bool& open : shell::WindowOpen) open = false;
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
  InstallFinalPageHandler(start.on_final_page);
  PlayerName = start.player_name;
  const int code = platform::RunProgram(shell::GameMain);
  PlayerName.clear();
  InstallFinalPageHandler(nullptr);
  platform::SetHost(nullptr);
  platform::HeapReset();  // gives back what the game still held
  return code;
}

const std::string& RunningPlayerName() {
  return PlayerName;
}

}  // namespace app
