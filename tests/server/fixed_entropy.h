// The server's chance made repeatable for tests and fuzzing: counted tokens, a fixed linear
// congruential draw, a clock and a date that stand still.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "sea_service.h"

namespace seaserver {

class FixedEntropy : public Entropy {
 public:
  FixedEntropy(uint32_t hundredths, model::CardDate today, uint32_t first_draw = 1)
      : hundredths_(hundredths), today_(today), draws_(first_draw) {}
  std::string Token() override {
    char t[33] = {};
    std::snprintf(t, sizeof t, "%032x", ++tokens_);
    return t;
  }
  uint32_t Below(uint32_t range) override {
    return (draws_ = draws_ * 1103515245u + 12345u) % range;
  }
  uint32_t Hundredths() override { return hundredths_; }
  model::CardDate Today() override { return today_; }

 private:
  uint32_t hundredths_ = 0;
  model::CardDate today_;
  uint32_t draws_ = 1;
  unsigned tokens_ = 0;
};

}  // namespace seaserver
