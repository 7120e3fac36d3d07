// The game's entry on the desktop: the SDL backend around the unchanged game.
#include <cstdio>
#include <string>

#include "card/card_writer.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_host.h"
#include "platform/user_dirs.h"
#include "shell/shell_state.h"

int main(int, char**) {
  sdlhost::SdlHost host;
  std::string error;
  if (!host.Open(error)) {
    std::fprintf(stderr, "fishery: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  platform::ResetMachine();
  platform::ResetMouseDriver(true);  // a desktop always has a pointer
  platform::SetHost(&host);
  card::WriteCardsInto(platform::DocumentsDirectory());
  const int code = platform::RunProgram(shell::GameMain);
  platform::SetHost(nullptr);
  host.Close();
  std::fflush(stdout);
  return code;
}
