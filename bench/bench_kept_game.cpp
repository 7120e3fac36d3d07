// Keeping the game runs after every closed year, before the player sees the year window: encoding
// the game and publishing its file (temporary file, fsync, rename) must stay under 1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/kept_game_file.h"
#include "model/game_state.h"
#include "model/kept_game.h"
#include "model/simulation.h"
#include "model/year_transition.h"
#include "platform/machine.h"

namespace {

// A game at the start of year 15, every real a fraction: the longest text a game makes.
model::KeptGame LateGame() {
  model::ResetGameState();
  model::InitGameState();
  platform::RandSeed(platform::SeedOfGame(417));
  for (int y = 1; y < model::LastYear; ++y) {
    model::GameState.ShipsInZoneA[y] = 1 + y % 2;
    model::GameState.ShipsInZoneB[y] = 1;
    model::SimulateYear();
    model::StartNextYear();
  }
  model::KeptGame k;
  k.game = 417;
  k.state = model::GameState;
  k.rand_state = platform::RandState();
  return k;
}

void BM_EncodeKeptGame(benchmark::State& state) {
  const model::KeptGame kept = LateGame();
  for (auto _ : state) benchmark::DoNotOptimize(model::EncodeKeptGame(kept));
}
BENCHMARK(BM_EncodeKeptGame)->Unit(benchmark::kMicrosecond);

void BM_DecodeKeptGame(benchmark::State& state) {
  const std::string text = model::EncodeKeptGame(LateGame());
  model::KeptGame kept;
  std::string reason;
  for (auto _ : state) benchmark::DoNotOptimize(model::DecodeKeptGame(text, kept, reason));
}
BENCHMARK(BM_DecodeKeptGame)->Unit(benchmark::kMicrosecond);

// What the keeper does after a closed year, into a file in `dir`.
void KeepGameIn(benchmark::State& state, const std::string& dir) {
  const model::KeptGame kept = LateGame();
  const std::string path = dir + "/bench_kept_game.kept";
  std::string error;
  for (auto _ : state) {
    if (!app::PublishFile(path, model::EncodeKeptGame(kept), error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  ::unlink(path.c_str());
}

// The build tree's disk: the flush to the device is most of the time.
void BM_KeepGame(benchmark::State& state) {
  KeepGameIn(state, FISHERY_BINARY_DIR);
}
BENCHMARK(BM_KeepGame)->Unit(benchmark::kMicrosecond);

// A file system in memory, whose flush costs nothing: the program's own share.
void BM_KeepGameInMemory(benchmark::State& state) {
  KeepGameIn(state, "/dev/shm");
}
BENCHMARK(BM_KeepGameInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
