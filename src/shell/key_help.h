// The short help for the active window (Ctrl+F1).
#pragma once

namespace shell {

void ShowKeyHelp();

}  // namespace shell
