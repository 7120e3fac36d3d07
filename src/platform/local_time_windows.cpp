#include "platform/local_time.h"

#include <ctime>

namespace platform {

int64_t UtcOffsetSeconds(int64_t unix_seconds) {
  const time_t t = static_cast<time_t>(unix_seconds);
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  // The local fields read back as if they were UTC.
  const time_t as_utc = ::_mkgmtime(&local);
  return as_utc == static_cast<time_t>(-1) ? 0 : static_cast<int64_t>(as_utc - t);
}

}  // namespace platform
