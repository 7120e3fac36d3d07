// The system's chance and clock for the sea service: the kernel's random bytes, local time.
#pragma once
#include <cstddef>
#include <string>

#include "sea_service.h"

namespace seaserver {

bool RandomBytes(void* out, size_t n);
// `bytes` random bytes as lower-case hexadecimal digits; empty when the kernel gives none.
std::string RandomHex(size_t bytes);

class SystemEntropy : public Entropy {
 public:
  std::string Token() override;
  uint32_t Below(uint32_t range) override;
  uint32_t Hundredths() override;
  model::CardDate Today() override;
};

}  // namespace seaserver
