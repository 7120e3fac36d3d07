#include "platform/random.h"

namespace platform {

// A 32-bit linear congruential generator.
namespace {
uint32_t Seed = 0;
uint32_t RequestedGame = 0;
uint32_t RunningGame = 0;
}  // namespace

// Neighbouring numbers must not give neighbouring seeds: the generator's first draws of close
// seeds are alike.
uint32_t SeedOfGame(uint32_t number) {
  uint32_t x = number * 0x9E3779B9u;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  return x;
}

uint32_t RandState() {
  return Seed;
}
void RandSeed(uint32_t seed) {
  Seed = seed;
}

void SetGameNumber(uint32_t number) {
  RequestedGame = number <= kMaxGameNumber ? number : 0;
  RunningGame = RequestedGame;
}
uint32_t GameNumber() {
  return RunningGame;
}

uint32_t GameNumberOfTime(uint32_t hundredths) {
  return hundredths % kMaxGameNumber + 1;
}

void RandomizeWith(uint32_t (*hundredths)()) {
  // A clock-drawn game gets a number too, so that it can be replayed by that number.
  RunningGame = RequestedGame != 0 ? RequestedGame : GameNumberOfTime(hundredths());
  RandSeed(SeedOfGame(RunningGame));
}

int Random(int range) {
  Seed = Seed * 134775813u + 1u;
  if (range <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(Seed) * static_cast<uint32_t>(range)) >> 32);
}

}  // namespace platform
