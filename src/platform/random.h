// The machine's random generator and the game numbers that seed it. Needs no screen, host or
// clock: only Randomize reads the clock, and it lives beside the clock in machine.cpp.
#pragma once
#include <cstdint>

namespace platform {

// Seeds once: from the game number when one is set, else the clock. Defined in machine.cpp.
void Randomize();
// As Randomize, with the clock given: `hundredths` since midnight, read only when no game
// number is set.
void RandomizeWith(uint32_t (*hundredths)());
void RandSeed(uint32_t seed);
uint32_t RandState();   // the generator's state, to be given back to RandSeed
int Random(int range);  // 0 .. range-1 (0 when range <= 0)
// Gives the generator back, at the end of its scope, the state it had at the start: draws made
// for a replay or a trial leave the running game's sequence as it was.
class KeptRandState {
 public:
  KeptRandState() : state_(RandState()) {}
  ~KeptRandState() { RandSeed(state_); }
  KeptRandState(const KeptRandState&) = delete;
  KeptRandState& operator=(const KeptRandState&) = delete;

 private:
  uint32_t state_;
};

// ---- game number: players of the same number face the same random draws ----
constexpr uint32_t kMaxGameNumber = 99999;
// 1..kMaxGameNumber asks for that game; 0 lets Randomize take the clock. ResetMachine clears it,
// so entry points set it after the reset and before the program runs.
void SetGameNumber(uint32_t number);
uint32_t GameNumber();  // the number asked for, or after Randomize the running game's number
// The seed that Randomize gives the generator for game `number`.
uint32_t SeedOfGame(uint32_t number);
// The number of a game started without one at `hundredths` since midnight: 1..kMaxGameNumber.
uint32_t GameNumberOfTime(uint32_t hundredths);

}  // namespace platform
