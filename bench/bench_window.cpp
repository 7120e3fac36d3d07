// A full open/close cycle of the help window: opening animation, background save, frame,
// background restore and closing animation. The null host lets the animation's pacing delay
// pass without waiting, so only the work is measured.
#include <benchmark/benchmark.h>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "winmgr/background.h"
#include "winmgr/frames.h"
#include "winmgr/manager_state.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace {

void HelpWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  platform::SetHost(nullptr);
  platform::ResetMachine();
  graph::InitGraph();
  graph::SetHighGlyphTable(graph::kHighGlyphs8x8);
  winmgr::Win = winmgr::WindowTableRecord{};
  winmgr::ResetManagerState();
  winmgr::CreateWindow(1, 1, 1, 10, 15, 412, 240, 165, 268, 245, 286, platform::Cp866("Помощь"), 1,
                       8, 1, 1, 1, 1, 10);
  winmgr::SetWindowGeometry(1, x1, y1, x2, y2);
}

void OpenCloseCycle(benchmark::State& state, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  HelpWindow(x1, y1, x2, y2);
  for (auto _ : state) {
    winmgr::OpenWindow(1);
    uint8_t err = 0;
    winmgr::SaveWindowBackground(1, err);
    winmgr::DrawWindowFrame(1);
    winmgr::CloseWindow(1);
    winmgr::Win.OpenCount = 0;
    winmgr::Win.ActiveWindow = 0;
    benchmark::DoNotOptimize(err);
  }
  if (platform::HeapInUse() != winmgr::Win.IconBackground[1].size) {
    state.SkipWithError("heap not balanced");
  }
}

void BM_OpenCloseHelpWindow(benchmark::State& state) {
  OpenCloseCycle(state, 10, 15, 412, 240);
}
BENCHMARK(BM_OpenCloseHelpWindow);

void BM_OpenCloseZoomedHelpWindow(benchmark::State& state) {
  OpenCloseCycle(state, 8, 13, 625, 255);
}
BENCHMARK(BM_OpenCloseZoomedHelpWindow);

// The background copy alone, one block and split in two.
void BM_SaveRestoreBackground(benchmark::State& state) {
  if (state.range(0) == 0) {
    HelpWindow(10, 15, 412, 240);
  } else {
    HelpWindow(8, 13, 625, 255);
  }
  for (auto _ : state) {
    uint8_t err = 0;
    winmgr::SaveWindowBackground(1, err);
    winmgr::RestoreWindowBackground(1);
    benchmark::DoNotOptimize(err);
  }
}
BENCHMARK(BM_SaveRestoreBackground)->Arg(0)->Arg(1);

}  // namespace
