// Clock, speaker, heap, program end and standard output of the machine; its random generator
// has its own header, included here for the callers that take both.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/random.h"

namespace platform {

// ---- clock ----
struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};
TimeOfDay GetTime();
uint32_t TimeHundredths();  // hours*360000 + minutes*6000 + seconds*100 + hundredths
uint32_t NowMs();           // milliseconds since midnight, from the host
// Whether the program read the clock since the previous call: a poll loop that does waits for a
// time, not only for input.
bool TakeClockRead();
struct CalendarDate {
  int year = 0, month = 0, day = 0;
};
CalendarDate Today();  // the local date of the computer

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
