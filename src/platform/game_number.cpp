#include "platform/game_number.h"

#include "platform/machine.h"

namespace platform {

bool ParseGameNumber(std::string_view text, uint32_t& number) {
  if (text.empty()) return false;
  uint32_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint32_t>(c - '0');
    if (n > kMaxGameNumber) return false;  // also keeps any number of digits from overflowing
  }
  if (n < 1) return false;
  number = n;
  return true;
}

}  // namespace platform
