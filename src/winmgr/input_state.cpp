/*
 * Defines the one shared input record, which starts out idle.
 */
#include "winmgr/input_state.h"

namespace winmgr {
InputStateRecord Input;
}
