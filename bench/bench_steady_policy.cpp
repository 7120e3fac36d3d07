// The steady-policy comparison is computed when the final page is drawn; it must stay far below
// 50 ms so that the card appears with the page.
#include <benchmark/benchmark.h>

#include "model/steady_policy.h"

namespace {

void BM_BestSteadyPolicy(benchmark::State& state) {
  uint32_t game = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model::BestSteadyPolicy(game));
    game = game % 99999 + 1;
  }
}
BENCHMARK(BM_BestSteadyPolicy)->Unit(benchmark::kMicrosecond);

}  // namespace
