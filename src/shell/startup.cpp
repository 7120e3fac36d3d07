// The program's main routine: start-up in its fixed order, then the main loop for ever.
#include "content/text_storage.h"
#include "model/game_state.h"
#include "model/status_panel.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "resources/compressed_text.h"
#include "resources/font.h"
#include "resources/messages.h"
#include "resources/picture.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace shell {

bool WindowOpen[9] = {};

const uint8_t kPalette[16] = {63, 62, 4, 2, 61, 59, 56, 57, 1, 7, 3, 5, 58, 60, 14, 0};

namespace {

struct WindowDefinition {
  const char* title;
  uint8_t kind;  // icon kind and content kind are equal
  int16_t x1, y1, x2, y2;
  int16_t ix1, iy1, ix2, iy2;
  bool scroll_bars;
  int16_t stripe_color;
};

const WindowDefinition kWindows[9] = {
    {},
    {"Помощь", 1, 10, 15, 412, 240, 165, 268, 245, 286, true, 10},
    {"Капитал", 2, 10, 20, 310, 240, 165, 295, 245, 315, false, 10},
    {"Графики", 2, 340, 15, 600, 250, 165, 322, 245, 341, false, 10},
    {"Управление", 1, 180, 40, 460, 200, 259, 268, 338, 286, false, 10},
    {"Покупка", 1, 250, 50, 550, 190, 259, 295, 338, 315, false, 2},
    {"Продажа", 1, 250, 50, 550, 210, 259, 322, 338, 341, false, 2},
    {"Итог за год", 1, 200, 50, 602, 180, 350, 268, 430, 286, false, 2},
    {"    !    ", 2, 220, 120, 420, 190, 350, 295, 430, 315, false, 10},
};

void DefineWindow(int16_t n) {
  const WindowDefinition& d = kWindows[n];
  const uint8_t bars = d.scroll_bars ? 1 : 0;
  winmgr::CreateWindow(n, d.kind, d.kind, d.x1, d.y1, d.x2, d.y2, d.ix1, d.iy1, d.ix2, d.iy2,
                       platform::Cp866(d.title), 1, 8, bars, bars, bars, bars, d.stripe_color);
  winmgr::SetWindowGeometry(n, d.x1, d.y1, d.x2, d.y2);
}

void WaitForTitleKey() {
  // The key stays pending: it is the first event of the main loop. A click does not end the title.
  while (!platform::KeyPressed()) {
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
  winmgr::ClearWindowTable(1, 9);

  uint8_t error = 0;
  resources::LoadPicture("fish_pic.pic", 1, error);  // a picture that fails leaves its page
  graph::SetAllPalette(kPalette);
  graph::SetVisualPage(1);
  resources::LoadPicture("karta.pic", 0, error);
  WaitForTitleKey();
  graph::SetVisualPage(0);
  graph::SetAllPalette(kPalette);

  Win.ActiveWindow = 0;
  Win.OpenCount = 0;
  Win.CreatedCount = 0;
  for (int i = 0; i < winmgr::kWindowSlots; ++i) Win.OpenStack[i] = Win.CreatedList[i] = 0;
  resources::LoadMessages("Message.txt", error);
  if (error != 0) {
    graph::RestoreCrtMode();
    platform::WriteLine(platform::Cp866("Ошибка при загрузке файла сообщений"));
    platform::EndProgram(0);
  }
  winmgr::Manager.MemoryNoticeEnabled = 1;
  winmgr::Manager.DisplayVariant = 2;
  resources::GlyphHeight = 14;
  resources::LineHeight = 14;
  resources::LoadFont("ega!font.fnt");
  winmgr::ResetScreenButtons();
  DefineWindow(1);
  resources::LoadCompressedText("Thelp.cmp", Win.TextStart[1], Win.SelPos[1], Win.TextLength[1]);
  content::CountLines(1);
  for (int16_t n = 2; n <= 8; ++n) DefineWindow(n);
  winmgr::FillScreenButtons();
  for (int n = 1; n <= 9; ++n) Win.ContentEnabled[n] = 1;

  winmgr::ShowMouse();
  winmgr::Input.InputMode = 4;
  winmgr::Input.WindowOp = 11;
  winmgr::Input.ButtonGroup = 2;
  winmgr::Input.SelectAction = 2;
  winmgr::Input.KeyAvailable = 0;
  platform::Randomize();
  model::InitGameState();
  winmgr::HideMouse();
  graph::SetColor(2);
  model::DrawStatusPanel();
  winmgr::ShowMouse();
  MainLoop();
}

}  // namespace shell
