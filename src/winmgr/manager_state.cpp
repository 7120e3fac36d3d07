/*
 * Defines the manager's shared globals and resets them to start-up values.
 */
#include "winmgr/manager_state.h"

namespace winmgr {

ManagerStateRecord Manager;

void ResetManagerState() {
  Manager = ManagerStateRecord{};
}

}  // namespace winmgr
