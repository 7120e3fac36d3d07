/*
 * Holds the one current host that the machine calls for input, time and sound, and resets the
 * machine or runs a program on it. The pointer is never null, because SetHost falls back to the
 * default host.
 */
#include "platform/host.h"

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace platform {
namespace {
NullHost DefaultHost;
Host* Current = &DefaultHost;
}  // namespace

void SetHost(Host* host) { Current = host != nullptr ? host : &DefaultHost; }
Host& CurrentHost() { return *Current; }
void TellPlayer(std::string_view utf8) { Current->TellPlayer(utf8); }

void ResetMachine() {
  ResetDisplay();
  ResetKeyboard();
  // Whether a mouse is installed survives the reset.
  ResetMouseDriver(Mouse.installed);
  HeapReset();
  ClearExitHooks();
  SetGameNumber(0);
  graph::Graph = graph::GraphState{};
}

int RunProgram(void (*entry)()) {
  int code = 0;
  try {
    entry();
  } catch (const ProgramEnd& end) {
    code = end.code;
  }
  // Runs after a plain return as well as after EndProgram, and before graphics mode is left.
  RunExitHooks();
  if (Display.graphics_mode) graph::RestoreCrtMode();
  return code;
}

}  // namespace platform
