// Clock, random generator, speaker, heap, program end and standard output of the machine.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ---- clock ----
struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};
TimeOfDay GetTime();
uint32_t TimeHundredths();  // hours*360000 + minutes*6000 + seconds*100 + hundredths
uint32_t NowMs();           // milliseconds since midnight, from the host

// ---- random ----
void Randomize();  // seeds once: from the game number when one is set, else the clock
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

// A poll of the host on behalf of a query that does not reach the machine (no mouse).
void CurrentHostPoll();

// ---- speaker ----
void Sound(uint32_t hz);
void NoSound();
void Delay(uint32_t ms);  // lets time pass; the host presents first, so animations are seen

// ---- heap: one accounting heap of fixed capacity ----
constexpr uint32_t kDefaultHeapCapacity = 350000;
void* HeapTake(uint32_t size);  // nullptr when the block does not fit
void HeapGive(void* block, uint32_t size);
uint32_t HeapFree();
uint32_t HeapLargest();
uint32_t HeapInUse();
uint32_t HeapCapacity();
void HeapSetCapacity(uint32_t capacity);  // for tests and the runner
void HeapReset(uint32_t capacity = kDefaultHeapCapacity);

// ---- program end ----
// Thrown by EndProgram and caught by RunProgram at the entry point.
struct ProgramEnd {
  int code = 0;
};
[[noreturn]] void EndProgram(int code);
using ExitHook = void (*)();
void AddExitHook(ExitHook hook);  // run last-added first when the program ends
void RunExitHooks();
void ClearExitHooks();  // drops the hooks without running them (tests)

// ---- standard output (text mode) ----
// Writes code page 866 text converted to UTF-8.
void WriteText(std::string_view cp866);
void WriteLine(std::string_view cp866);

}  // namespace platform
