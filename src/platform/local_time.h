// The local time zone's offset from UTC.
#pragma once

#include <cstdint>

namespace platform {

// Seconds east of UTC at the moment `unix_seconds`, summer time included.
int64_t UtcOffsetSeconds(int64_t unix_seconds);

}  // namespace platform
