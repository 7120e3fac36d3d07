/*
 * Fills buffers from the kernel's generator and derives tokens and evenly spread numbers from
 * them; dates and times of day come from the local clock.
 */
#include "entropy.h"

#include <sys/random.h>

#include <cstdint>
#include <ctime>

#include "sha256.h"

namespace seaserver {

bool RandomBytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  // getrandom may hand over fewer bytes than asked, so the rest is fetched in further rounds.
  while (n > 0) {
    const ssize_t got = getrandom(p, n, 0);
    if (got < 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  if (!RandomBytes(raw.data(), raw.size())) return std::string();
  return HexOf(raw);
}

std::string SystemEntropy::Token() {
  return RandomHex(16);
}

uint32_t SystemEntropy::Below(uint32_t range) {
  if (range == 0) return 0;
  // Draws from the limit upward are thrown away, since they would favour the small results: for a
  // range of 26 the limit is 4294967274, a multiple of 26.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % range;
  for (int i = 0; i < 64; ++i) {
    uint32_t v = 0;
    if (!RandomBytes(&v, sizeof v)) break;
    if (v < limit) return v % range;
  }
  return 0;
}

uint32_t SystemEntropy::Hundredths() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t t = ts.tv_sec;
  tm local{};
  localtime_r(&t, &local);
  // 01:02:03.45 gives 372345.
  return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
                               ts.tv_nsec / 10000000);
}

model::CardDate SystemEntropy::Today() {
  const time_t t = std::time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace seaserver
