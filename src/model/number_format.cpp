#include "model/number_format.h"

#include <cmath>
#include <limits>

namespace model {

int64_t RoundHalfAway(double value) {
  // Saturate instead of overflowing: no figure of the game comes near, but a broken state
  // must still print something rather than misbehave.
  constexpr double kLimit = 9.2e18;
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(value));
}

std::string FormatInt(int64_t value, int width) {
  std::string digits;
  // Build from the magnitude as unsigned so the most negative value has no overflow.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits.insert(digits.begin(), '-');
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  }
  return digits;
}

std::string FormatReal(double value, int width) {
  return FormatInt(RoundHalfAway(value), width);
}

}  // namespace model
