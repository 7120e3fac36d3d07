// The PC speaker as a backend plays it.
#pragma once
#include <algorithm>
#include <cstdint>

namespace platform {

// The frequency a backend plays for a tone the program asks for: 0 is silence, anything else is
// kept within hearing (and within what a sound device can make of it).
constexpr uint32_t AudibleTone(uint32_t hz) {
  return hz == 0 ? 0 : std::clamp<uint32_t>(hz, 20, 20000);
}

}  // namespace platform
