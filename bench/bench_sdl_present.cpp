// The desktop backend's share of the time from a key to the frame that shows its effect:
// converting the page to colours; the game's present beside a plain SDL present of one texture
// in a window of the same size; a whole round from an SDL key event through the BIOS buffer, a
// change of display memory and the present; a frame of a window animation, converting only the
// changed rows against the whole picture; and the opening animation of a window, from the key
// to its last frame. Runs on whatever display SDL finds (under Xvfb, say), or on SDL's dummy
// driver when there is none.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/page_image.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/sdl/sdl_window.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "winmgr/window_table.h"

#include "sdl_game.h"

namespace {

using sdlgame::PollUntilPresented;
using sdlgame::PushSdlKey;
using sdlgame::Settle;
using sdlgame::StartUpHost;

void FillPlanes() {
  platform::ResetMachine();
  for (int i = 0; i < platform::kPlaneBytes; ++i) {
    for (int plane = 0; plane < platform::kPlanes; ++plane) {
      platform::Display.planes[0][plane][i] = static_cast<uint8_t>(i * 37 + plane * 101);
    }
  }
  for (int i = 0; i < 16; ++i) platform::Display.palette[i] = static_cast<uint8_t>(i * 4);
}

void BM_RenderVisiblePage(benchmark::State& state) {
  FillPlanes();
  std::vector<uint32_t> frame(platform::kScreenWidth * platform::kScreenHeight, 0);
  for (auto _ : state) {
    platform::RenderVisiblePage(frame.data());
    platform::DrawPointer(frame.data(), 320, 175);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_RenderVisiblePage);

// The plain peers of the conversion: a copy of a finished 640 x 350 picture, and a picture made
// from one byte per two pixels through a 256-entry table of pixel pairs.
void BM_CopyPagePixels(benchmark::State& state) {
  std::vector<uint32_t> from(platform::kScreenWidth * platform::kScreenHeight, 0xFF0000AAu);
  std::vector<uint32_t> to(from.size(), 0);
  for (auto _ : state) {
    from[0] ^= 1;
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_CopyPagePixels);

void BM_PairTablePage(benchmark::State& state) {
  std::vector<uint8_t> pairs_of(platform::kScreenWidth * platform::kScreenHeight / 2, 0);
  for (size_t i = 0; i < pairs_of.size(); ++i) pairs_of[i] = static_cast<uint8_t>(i * 37);
  uint64_t table[256] = {};
  for (int i = 0; i < 256; ++i)
    table[i] = 0xFF000000FF000000ull | static_cast<uint64_t>(i) * 0x10101;
  std::vector<uint64_t> to(pairs_of.size(), 0);
  for (auto _ : state) {
    pairs_of[0] ^= 1;
    for (size_t i = 0; i < pairs_of.size(); ++i) to[i] = table[pairs_of[i]];
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_PairTablePage);

bool HaveDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Opens the host's window on the display, or on the dummy driver when there is none.
bool OpenHost(sdlhost::SdlHost& host, benchmark::State& state) {
  std::string error;
  if (!host.Open(error)) {
    if (HaveDisplay()) {
      state.SkipWithError(("no SDL window on the display: " + error).c_str());
      return false;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!host.Open(error)) {
      state.SkipWithError(("no SDL window: " + error).c_str());
      return false;
    }
  }
  return true;
}

// The host of a program in graphics mode: the machine fresh, the window up.
bool OpenGraphicsHost(sdlhost::SdlHost& host, benchmark::State& state) {
  if (!OpenHost(host, state)) return false;
  platform::ResetMachine();
  platform::ResetMouseDriver(true);
  platform::SetHost(&host);
  graph::InitGraph();
  platform::Delay(200);  // let the window appear
  return true;
}

// The renderer and the video driver, for the label: a run without a display says "dummy".
std::string RendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  const char* video = SDL_GetCurrentVideoDriver();
  return std::string(renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name
                                                                                      : "none") +
         " on " + (video != nullptr ? video : "no video");
}

// One present of a changed picture, as the game does it when it waits: the first and the last
// row change, so that every row between is converted too.
void BM_GamePresent(benchmark::State& state) {
  sdlhost::SdlHost host;
  if (!OpenHost(host, state)) return;
  FillPlanes();
  platform::ResetMouseDriver(true);
  platform::SetHost(&host);
  host.GraphicsMode(true);
  Settle(host.window(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    platform::Display.planes[0][0][0] ^= 1;
    platform::Display.planes[0][0][platform::kPlaneBytes - 1] ^= 1;
    platform::MarkDisplayChanged();
    host.Wait(0);
  }
  state.SetLabel(RendererName(SDL_GetRenderer(host.window())));
  platform::SetHost(nullptr);
  host.Close();
}
BENCHMARK(BM_GamePresent)
    ->Args({640, 480})
    ->Args({1280, 960})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A frame of a window animation as the window presents it: a rectangle of 100 page rows changes
// (inverted, as a window's outline is drawn and taken back), the pointer stands still. The third
// argument 1 converts only the rows that changed, 0 the whole picture as every frame once did.
void BM_AnimationFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool whole = state.range(2) == 0;
  sdlhost::SdlWindow window;
  std::string error;
  if (!window.Open("", error)) {
    if (HaveDisplay())
      return state.SkipWithError(("no SDL window on the display: " + error).c_str());
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!window.Open("", error)) return state.SkipWithError(("no SDL window: " + error).c_str());
  }
  FillPlanes();
  window.Show(true);
  Settle(window.window(), w, h);
  const sdlhost::PointerAt pointer{true, 320, 300};
  window.Present(pointer);
  for (auto _ : state) {
    for (int plane = 0; plane < platform::kPlanes; ++plane) {
      uint8_t* const rows = platform::Display.planes[0][plane];
      for (int y = 120; y < 220; ++y) {
        for (int x = 10; x < 60; ++x) rows[y * 80 + x] ^= 0xFF;
      }
    }
    if (whole) window.ForgetPicture();
    window.Present(pointer);
    SDL_PumpEvents();
  }
  state.SetLabel(RendererName(window.renderer()));
  window.Close();
}
BENCHMARK(BM_AnimationFrame)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1280, 960, 0})
    ->Args({1280, 960, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What a bare SDL program does: one texture of the page's size updated and stretched to the same
// 4:3 area. Renderer 0 is the one the game takes by default (SDL's software renderer on the
// window's pixels), 1 SDL's own default choice (OpenGL where there is any); the stretch is
// blocky, or smooth when the fourth argument is 1.
void BM_PlainPresent(benchmark::State& state) {
  const bool software = state.range(2) == 0;
  const bool smooth = state.range(3) == 1;
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (HaveDisplay()) return state.SkipWithError(SDL_GetError());
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
  }
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                        h, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window != nullptr ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : 0)
                        : nullptr;
  SDL_Texture* texture =
      renderer != nullptr
          ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              platform::kScreenWidth, platform::kScreenHeight)
          : nullptr;
  if (texture == nullptr) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    Settle(window, w, h);
    std::vector<uint32_t> pixels(platform::kScreenWidth * platform::kScreenHeight, 0xFF0000AAu);
    for (auto _ : state) {
      pixels[0] ^= 1;
      SDL_UpdateTexture(texture, nullptr, pixels.data(), platform::kScreenWidth * 4);
      int ow = 0, oh = 0;
      SDL_GetRendererOutputSize(renderer, &ow, &oh);
      const sdlhost::Rect r = sdlhost::PictureRect(ow, oh);
      const SDL_Rect dst{r.x, r.y, r.w, r.h};
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, &dst);
      SDL_RenderPresent(renderer);
      SDL_PumpEvents();
    }
    state.SetLabel(RendererName(renderer));
  }
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_PlainPresent)
    ->Args({640, 480, 0, 0})
    ->Args({1280, 960, 0, 0})
    ->Args({640, 480, 0, 1})
    ->Args({1280, 960, 0, 1})
    ->Args({640, 480, 1, 0})
    ->Args({1280, 960, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_KeyEventToPresentedFrame(benchmark::State& state) {
  sdlhost::SdlHost host;
  if (!OpenGraphicsHost(host, state)) return;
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

// The same from a game that has waited long enough to sleep until input: the key comes from
// another thread 100 ms into the wait, and the time runs from its event to the presented frame.
void BM_KeyWhileAsleepToPresentedFrame(benchmark::State& state) {
  sdlhost::SdlHost host;
  if (!OpenGraphicsHost(host, state)) return;
  int color = 0;
  for (auto _ : state) {
    std::atomic<uint64_t> pushed{0};
    std::thread typist([&pushed] {
      SDL_Delay(100);
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = SDLK_F4;
      e.key.keysym.scancode = SDL_SCANCODE_F4;
      pushed = SDL_GetPerformanceCounter();
      SDL_PushEvent(&e);
      e.type = SDL_KEYUP;
      e.key.state = SDL_RELEASED;
      SDL_PushEvent(&e);
    });
    while (!platform::KeyPressed()) {
    }
    platform::ReadKey();
    platform::ReadKey();
    graph::SetFillStyle(graph::SolidFill, color = (color + 1) & 15);
    graph::Bar(100, 100, 300, 200);
    const uint64_t before = host.presents();
    while (host.presents() == before) platform::CurrentHostPoll();
    const uint64_t shown = SDL_GetPerformanceCounter();
    typist.join();
    state.SetIterationTime(static_cast<double>(shown - pushed) /
                           static_cast<double>(SDL_GetPerformanceFrequency()));
  }
  platform::SetHost(nullptr);
  host.Close();
}
BENCHMARK(BM_KeyWhileAsleepToPresentedFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// F4 on the main screen, in the default window: from the SDL key event until the last of the
// opening animation's frames (the allocation window complete) is presented. Esc closes it again,
// untimed.
void BM_OpenAnimation(benchmark::State& state) {
  if (chdir(FISHERY_BINARY_DIR "/data") != 0 || access("karta.pic", R_OK) != 0) {
    return state.SkipWithError("no data files");
  }
  StartUpHost host;
  if (!OpenHost(host, state)) return;
  platform::ResetMachine();
  platform::ResetMouseDriver(true);
  platform::SetHost(&host);
  try {
    shell::GameMain();
  } catch (const platform::ProgramEnd&) {
  }
  host.stop_at_main_screen = false;
  Settle(host.window(), 1280, 960);
  platform::MarkDisplayChanged();
  const char* failed = PollUntilPresented(host) ? nullptr : "the main screen was not presented";
  if (failed != nullptr) state.SkipWithError(failed);
  uint64_t frames = 0;
  for (auto _ : state) {
    const uint64_t t0 = SDL_GetPerformanceCounter();
    const uint64_t before = host.presents();
    PushSdlKey(SDLK_F4, SDL_SCANCODE_F4);
    while (!platform::KeyPressed()) {
    }
    shell::HandleEvent();
    if (!PollUntilPresented(host) || winmgr::Win.ActiveWindow != 4) {
      state.SkipWithError("the allocation window was not opened and presented");
      break;
    }
    const uint64_t t1 = SDL_GetPerformanceCounter();
    state.SetIterationTime(static_cast<double>(t1 - t0) /
                           static_cast<double>(SDL_GetPerformanceFrequency()));
    frames += host.presents() - before;
    PushSdlKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    while (!platform::KeyPressed()) {
    }
    shell::HandleEvent();
    if (!PollUntilPresented(host)) {
      state.SkipWithError("the closed window was not presented");
      break;
    }
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.SetLabel(RendererName(SDL_GetRenderer(host.window())));
  platform::SetHost(nullptr);
  host.Close();
}
BENCHMARK(BM_OpenAnimation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
