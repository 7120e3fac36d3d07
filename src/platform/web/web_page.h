// The page's side of the browser backend.
#pragma once

#include "platform/web/web_host.h"

namespace webhost {

// The host the page's events are queued to.
WebHost& PageHost();
// While running the page's events reach the host; starting also hands the page the pointer.
void SetPageRunning(bool running);

}  // namespace webhost
