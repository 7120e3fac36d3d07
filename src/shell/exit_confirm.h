// The box that asks whether to leave the program.
#pragma once

namespace shell {

// Ends the program on "Да"; on "Нет" puts the screen back and returns with KeyAvailable 0.
void ConfirmExit();

}  // namespace shell
