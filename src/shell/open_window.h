// The command behind F1..F8 and the window buttons.
#pragma once

namespace shell {

void OpenGameWindow();

}  // namespace shell
