// The desktop backend's share of the time from a key to the frame that shows its effect:
// converting the page to colours, and a whole round from an SDL key event through the BIOS
// buffer, a change of display memory and the present. Runs on whatever display SDL finds
// (under Xvfb, say), or on SDL's dummy driver when there is none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_picture.h"

namespace {

void BM_RenderVisiblePage(benchmark::State& state) {
  platform::ResetMachine();
  for (int i = 0; i < platform::kPlaneBytes; ++i) {
    platform::Display.planes[0][i % 4][i] = static_cast<uint8_t>(i * 37);
  }
  std::vector<uint32_t> frame(platform::kScreenWidth * platform::kScreenHeight, 0);
  for (auto _ : state) {
    sdlhost::RenderVisiblePage(frame.data());
    sdlhost::DrawPointer(frame.data(), 320, 175);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_RenderVisiblePage);

void BM_KeyEventToPresentedFrame(benchmark::State& state) {
  sdlhost::SdlHost host;
  std::string error;
  if (!host.Open(error)) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!host.Open(error)) {
      state.SkipWithError(("no SDL window: " + error).c_str());
      return;
    }
  }
  platform::ResetMachine();
  platform::ResetMouseDriver(true);
  platform::SetHost(&host);
  graph::InitGraph();
  platform::Delay(200);  // let the window appear
  int color = 0;
  for (auto _ : state) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_F4;
    down.key.keysym.scancode = SDL_SCANCODE_F4;
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    // What the game does with a key: read it, draw, go back to polling.
    while (!platform::KeyPressed()) {
    }
    platform::ReadKey();
    platform::ReadKey();
    graph::SetFillStyle(graph::SolidFill, color = (color + 1) & 15);
    graph::Bar(100, 100, 300, 200);
    const uint64_t before = host.presents();
    while (host.presents() == before) platform::CurrentHostPoll();
  }
  platform::SetHost(nullptr);
  host.Close();
}
BENCHMARK(BM_KeyEventToPresentedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
