// The polling main loop and the dispatch of one event.
#pragma once

namespace shell {

// Decodes and dispatches the event the loop has just noticed (a key pending or the button down).
void HandleEvent();
// Polls keyboard and left button for ever; the program ends from inside the commands.
[[noreturn]] void MainLoop();

}  // namespace shell
