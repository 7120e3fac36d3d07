/*
 * Provides the machine's clock, speaker, heap, program end and text output. Time and sound are
 * passed to the current host, while the heap is real memory counted against a fixed capacity. A
 * program ends by an exception that RunProgram catches before it runs the exit hooks. The heap and
 * the hook list each live in a function's static variable, created on first use.
 */
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "platform/cp866.h"
#include "platform/host.h"

namespace platform {

// ---- clock ----
namespace {
// Set by each clock read through NowMs, cleared when TakeClockRead reports it.
bool ClockRead = false;
}  // namespace

bool TakeClockRead() {
  const bool read = ClockRead;
  ClockRead = false;
  return read;
}

uint32_t NowMs() {
  ClockRead = true;
  return CurrentHost().MillisecondsSinceMidnight() % 86400000u;
}

TimeOfDay GetTime() {
  const uint32_t ms = NowMs();
  TimeOfDay t;
  // For 3723450 ms the four divisions give 1 hour, 2 minutes, 3 seconds and 45 hundredths.
  t.hours = static_cast<int>(ms / 3600000u);
  t.minutes = static_cast<int>(ms / 60000u % 60u);
  t.seconds = static_cast<int>(ms / 1000u % 60u);
  t.hundredths = static_cast<int>(ms / 10u % 100u);
  return t;
}

uint32_t TimeHundredths() {
  const TimeOfDay t = GetTime();
  return static_cast<uint32_t>(t.hours) * 360000u + static_cast<uint32_t>(t.minutes) * 6000u +
         static_cast<uint32_t>(t.seconds) * 100u + static_cast<uint32_t>(t.hundredths);
}

CalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  CalendarDate d;
  // If the conversion fails, the date stays all zeros.
  if (localtime_r(&now, &local) == nullptr) return d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  return d;
}

// ---- random: the clock-seeded start ----
void Randomize() {
  RandomizeWith(&TimeHundredths);
}

void CurrentHostPoll() {
  CurrentHost().Poll();
}

// ---- speaker ----
void Sound(uint32_t hz) {
  CurrentHost().Tone(hz);
}
void NoSound() {
  CurrentHost().Silence();
}
void Delay(uint32_t ms) {
  CurrentHost().Wait(ms);
}

// ---- heap ----
namespace {
struct HeapState {
  uint32_t capacity = kDefaultHeapCapacity;
  uint32_t in_use = 0;
  std::unordered_map<void*, uint32_t> blocks;
  // The game keeps its font and text to the end, and a program end unwinds past saved screens:
  // what is still taken goes back to the host with the process. Leaks within a run show in InUse.
  ~HeapState() {
    for (auto& [block, size] : blocks) std::free(block);
  }
};
HeapState& Heap() {
  static HeapState heap;
  return heap;
}
}  // namespace

void* HeapTake(uint32_t size) {
  HeapState& h = Heap();
  // Comparing with the free part avoids a sum that could wrap. The subtraction itself cannot,
  // because in_use never exceeds capacity.
  if (size == 0 || size > h.capacity - h.in_use) return nullptr;
  void* block = std::malloc(size);
  if (block == nullptr) return nullptr;
  h.in_use += size;
  h.blocks[block] = size;
  return block;
}

// The caller must give back the exact size it took. A wrong size or an unknown block aborts the
// process, while null is ignored.
void HeapGive(void* block, uint32_t size) {
  if (block == nullptr) return;
  HeapState& h = Heap();
  auto it = h.blocks.find(block);
  if (it == h.blocks.end()) {
    std::fprintf(stderr, "heap: block given back twice or never taken\n");
    std::abort();
  }
  if (it->second != size) {
    std::fprintf(stderr, "heap: block of %u bytes given back as %u\n", it->second, size);
    std::abort();
  }
  h.in_use -= size;
  h.blocks.erase(it);
  std::free(block);
}

uint32_t HeapFree() {
  return Heap().capacity - Heap().in_use;
}
uint32_t HeapLargest() {
  return HeapFree();
}
uint32_t HeapInUse() {
  return Heap().in_use;
}
uint32_t HeapCapacity() {
  return Heap().capacity;
}

void HeapSetCapacity(uint32_t capacity) {
  HeapState& h = Heap();
  // Never drops below what is taken: with 1000 bytes in use, a request for 400 sets 1000 and
  // leaves nothing free.
  h.capacity = capacity < h.in_use ? h.in_use : capacity;
}

// Frees every block still taken, so pointers from earlier HeapTake calls must not be used or given
// back afterwards.
void HeapReset(uint32_t capacity) {
  HeapState& h = Heap();
  for (auto& [block, size] : h.blocks) std::free(block);
  h.blocks.clear();
  h.in_use = 0;
  h.capacity = capacity;
}

// ---- program end ----
namespace {
std::vector<ExitHook>& Hooks() {
  static std::vector<ExitHook> hooks;
  return hooks;
}
}  // namespace

void EndProgram(int code) {
  // Unwinds the stack, so destructors between here and RunProgram still run.
  throw ProgramEnd{code};
}

void AddExitHook(ExitHook hook) {
  Hooks().push_back(hook);
}

void RunExitHooks() {
  auto& hooks = Hooks();
  while (!hooks.empty()) {
    ExitHook hook = hooks.back();
    // Removed before it is called, so no hook runs twice, and a hook added by a running one is run
    // next.
    hooks.pop_back();
    if (hook != nullptr) hook();
  }
}

void ClearExitHooks() {
  Hooks().clear();
}

// ---- standard output ----
void WriteText(std::string_view cp866) {
  const std::string utf8 = Utf8FromCp866(cp866);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void WriteLine(std::string_view cp866) {
  WriteText(cp866);
  WriteText("\n");
}

}  // namespace platform
