// The program's main routine: start-up in its fixed order, then the main loop for ever.
#include "content/text_storage.h"
#include "game/status_panel.h"
#include "game/window_numbers.h"
#include "model/game_state.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "resources/compressed_text.h"
#include "resources/font.h"
#include "resources/messages.h"
#include "resources/picture.h"
#include "resources/start_up_failure.h"
#include "shell/game_to_continue.h"
#include "shell/game_windows.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace shell {


// The position is the colour number used by the drawing calls: SetColor(8) shows entry 8, which is
// 1, and SetColor(15) shows entry 15, which is 0. Changing an entry recolours everything drawn
// with that number.
const uint8_t kPalette[16] = {63, 62, 4, 2, 61, 59, 56, 57, 1, 7, 3, 5, 58, 60, 14, 0};

namespace {

// A key stays pending: it is the first event of the main loop. A click ends the title too (a
// pupil without a keyboard would be stuck there), and is spent on it: it acts on nothing below.
void WaitForTitleKeyOrClick() {
  // Only a press made while the title is seen.
  winmgr::ForgetEarlierPress();
  uint16_t count = 0;
  uint8_t x = 0, y = 0;
  while (!platform::KeyPressed() && !winmgr::ButtonPressInfo(1, count, x, y)) {
  }
}

}  // namespace

void GameMain() {
  using winmgr::Win;
  winmgr::InitMouseUnit();
  for (bool& open : WindowOpen) open = false;
  graph::InitGraph();
  winmgr::ResetMouse();
  winmgr::InstallMouseHandler();
  graph::SetHighGlyphTable(graph::kHighGlyphs8x8);
  winmgr::ClearWindowTable(1, winmgr::kLastWindow);

  uint8_t error = 0;
  resources::LoadPicture("fish_pic.pic", 1, error);  // a picture that fails leaves its page
  graph::SetAllPalette(kPalette);
  graph::SetVisualPage(1);
  resources::LoadPicture("karta.pic", 0, error);
  WaitForTitleKeyOrClick();
  graph::SetVisualPage(0);
  graph::SetAllPalette(kPalette);

  Win.ActiveWindow = 0;
  Win.OpenCount = 0;
  Win.CreatedCount = 0;
  for (int i = 0; i < winmgr::kWindowSlots; ++i) Win.OpenStack[i] = Win.CreatedList[i] = 0;
  resources::LoadMessages("Message.txt", error);
  if (error != 0) resources::StopStartUp(platform::Cp866("Ошибка при загрузке файла сообщений"));
  winmgr::Manager.MemoryNoticeEnabled = 1;
  winmgr::Manager.DisplayVariant = 2;
  resources::GlyphHeight = 14;
  resources::LineHeight = 14;
  resources::LoadFont("ega!font.fnt");
  winmgr::ResetScreenButtons();
  constexpr int16_t help = game::kHelpWindow;
  DefineGameWindow(help);
  resources::LoadCompressedText("Thelp.cmp", Win.TextStart[help], Win.SelPos[help],
                                Win.TextLength[help]);
  content::CountLines(help);
  for (int16_t n = game::kCapitalWindow; n <= game::kYearPassedWindow; ++n) DefineGameWindow(n);
  winmgr::FillScreenButtons();
  for (int n = 1; n <= winmgr::kLastWindow; ++n) Win.ContentEnabled[n] = 1;

  winmgr::ShowMouse();
  winmgr::Input.InputMode = winmgr::InputModeCode::Nothing;
  winmgr::Input.WindowOp = winmgr::WindowOpCode::Nothing;
  winmgr::Input.ButtonGroup = winmgr::ButtonGroupCode::NoButton;
  winmgr::Input.SelectAction = winmgr::SelectActionCode::Nothing;
  winmgr::Input.KeyAvailable = 0;
  if (!InstallGameToContinue()) {
    platform::Randomize();
    model::InitGameState();
  }
  winmgr::HideMouse();
  graph::SetColor(2);
  game::DrawStatusPanel();
  winmgr::ShowMouse();
  MainLoop();
}

}  // namespace shell
