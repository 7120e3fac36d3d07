/*
 * Takes the zone offset from localtime_r's broken-down time; a failed conversion gives 0.
 */
#include "platform/local_time.h"

#include <ctime>

namespace platform {

int64_t UtcOffsetSeconds(int64_t unix_seconds) {
  const time_t t = static_cast<time_t>(unix_seconds);
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int64_t>(local.tm_gmtoff);
}

}  // namespace platform
