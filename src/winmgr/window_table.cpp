/*
 * Defines the one window table that the window manager shares.
 */
#include "winmgr/window_table.h"

namespace winmgr {
WindowTableRecord Win;
}
