// Placeholder entry until the start-up lands: a test picture, then any key ends the program.
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/shell_state.h"
#include "winmgr/mouse.h"

namespace shell {

bool WindowOpen[9] = {};

void GameMain() {
  winmgr::InitMouseUnit();
  graph::InitGraph();
  winmgr::ResetMouse();
  winmgr::InstallMouseHandler();
  static const uint8_t kPalette[16] = {63, 62, 4, 2, 61, 59, 56, 57, 1, 7, 3, 5, 58, 60, 14, 0};
  graph::SetAllPalette(kPalette);
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) graph::PutPixel(x, y, (x / 40) & 15);
  }
  winmgr::ShowMouse();
  while (!platform::KeyPressed()) {
  }
  platform::ReadKey();
  platform::EndProgram(0);
}

}  // namespace shell
