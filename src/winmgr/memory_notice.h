// The out-of-memory box of the window manager and the shell.
#pragma once

namespace winmgr {

// Returns once a key is pending (left unread) or the mouse handler reported a button down.
void ShowNoMemory();

}  // namespace winmgr
