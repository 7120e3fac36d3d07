// Drawing speed of the graphics library and of direct display-memory copies. The pixel-by-pixel
// fill is the baseline that the whole-byte Bar is measured against.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"

namespace {

void Start() {
  platform::ResetMachine();
  graph::InitGraph();
}

void BM_BarFullScreen(benchmark::State& state) {
  Start();
  int color = 0;
  for (auto _ : state) {
    graph::SetFillStyle(graph::SolidFill, color);
    graph::Bar(0, 0, 639, 349);
    color = (color + 1) & 15;
    benchmark::DoNotOptimize(platform::Display.planes[0][0][0]);
  }
  state.SetItemsProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_BarFullScreen);

// Not byte-aligned edges and the user pattern: the partial bytes at both ends of every row.
void BM_BarPatternUnaligned(benchmark::State& state) {
  Start();
  const uint8_t pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  graph::SetFillPattern(pattern, 9);
  for (auto _ : state) {
    graph::Bar(3, 1, 636, 348);
    benchmark::DoNotOptimize(platform::Display.planes[0][0][0]);
  }
  state.SetItemsProcessed(state.iterations() * 634 * 348);
}
BENCHMARK(BM_BarPatternUnaligned);

void BM_PutPixelFullScreen(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) graph::PutPixel(x, y, 5);
    }
    benchmark::DoNotOptimize(platform::Display.planes[0][0][0]);
  }
  state.SetItemsProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_PutPixelFullScreen);

// A window-sized area, 408 x 231 as the largest game window, saved and put back elsewhere.
void BM_GetPutImageWindow(benchmark::State& state) {
  Start();
  const int x = static_cast<int>(state.range(0));
  std::vector<uint8_t> block(graph::ImageSize(x, 15, x + 407, 245));
  for (auto _ : state) {
    graph::GetImage(x, 15, x + 407, 245, block.data());
    graph::PutImage(x + 8, 20, block.data());
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_GetPutImageWindow)->Arg(16)->Arg(13);

// The same area moved with the adapter's four-plane byte copy, one byte column at a time.
void BM_CopyByteWindow(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    for (int row = 15; row <= 245; ++row) {
      for (int column = 2; column < 2 + 51; ++column) {
        platform::CopyByte(0, row * 80 + column, 1, row * 80 + column);
      }
    }
    benchmark::DoNotOptimize(platform::Display.planes[1][0][0]);
  }
  state.SetBytesProcessed(state.iterations() * 4 * 51 * 231);
}
BENCHMARK(BM_CopyByteWindow);

}  // namespace
