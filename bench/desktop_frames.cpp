// The desktop game's frames against a bare SDL program's, side by side in one process, in a
// window of the size given, with the renderer SDL_RENDER_DRIVER names (the game's own choice
// when unset):
//   - CPU per presented frame while windows open and close (F4 and Esc, their animations), and
//     a bare loop presenting as many frames of a 640 x 350 texture over the same time, each
//     round both, in alternating order; ratio = the game's / the bare loop's;
//   - how long a window's opening animation takes, from the key to its last frame;
//   - the beat of a held scroll arrow: the help window's down arrow held for 1.5 s, the time
//     from one step's picture to the next.
//   desktop_frames WIDTH HEIGHT [ROUNDS]
// Needs a display (bench/desktop_frames.sh runs it under Xvfb) and the data files of the build.
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fastest.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_mapping.h"
#include "sdl_game.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "winmgr/window_table.h"

namespace {

using benchtime::SpreadOf;

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The game's host, noting when display memory changed, poll by poll, while asked to.
class GameHost : public sdlgame::StartUpHost {
 public:
  void Poll() override {
    StartUpHost::Poll();
    if (!watching) return;
    if (platform::Display.version != seen_) changes.push_back(WallSeconds());
    seen_ = platform::Display.version;
  }
  void Watch() {
    changes.clear();
    seen_ = platform::Display.version;
    watching = true;
  }
  bool watching = false;
  std::vector<double> changes;

 private:
  uint64_t seen_ = 0;
};

// A bare SDL program's window: one streaming texture of the page's size, stretched blocky to
// the 4:3 picture area.
struct Bare {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<uint32_t> pixels =
      std::vector<uint32_t>(platform::kScreenWidth * platform::kScreenHeight, 0xFF0000AAu);

  bool Open(int w, int h) {
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer != nullptr) {
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  platform::kScreenWidth, platform::kScreenHeight);
    }
    if (texture == nullptr) return false;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    sdlgame::Settle(window, w, h);
    return true;
  }
  void Frame() {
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
  void Close() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
};

std::string RendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none";
}

// A key through SDL and the game's event handling, until its effect is presented.
bool Key(GameHost& host, SDL_Keycode sym, SDL_Scancode scancode) {
  sdlgame::PushSdlKey(sym, scancode);
  while (!platform::KeyPressed()) {
  }
  shell::HandleEvent();
  return sdlgame::PollUntilPresented(host);
}

// A window point at the middle of a page pixel.
void PageToWindow(SDL_Window* window, int px, int py, int& wx, int& wy) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const sdlhost::Rect r = sdlhost::PictureRect(w, h);
  wx = r.x + (2 * px + 1) * r.w / (2 * platform::kScreenWidth);
  wy = r.y + (2 * py + 1) * r.h / (2 * platform::kScreenHeight);
}

void PushMouse(SDL_Window* window, uint32_t type, int wx, int wy) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = wx;
    e.motion.y = wy;
  } else {
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = wx;
    e.button.y = wy;
  }
  SDL_PushEvent(&e);
}

void PrintSpread(const char* what, const benchtime::Spread& s, double scale, const char* unit) {
  std::printf("%-44s %8.2f %s (%.2f-%.2f)\n", what, s.median * scale, unit, s.min * scale,
              s.max * scale);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: desktop_frames WIDTH HEIGHT [ROUNDS]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
  constexpr int kCycles = 6;  // F4 and Esc, a round's game side
  if (chdir(FISHERY_BINARY_DIR "/data") != 0 || access("karta.pic", R_OK) != 0) {
    std::fprintf(stderr, "no data files in %s/data\n", FISHERY_BINARY_DIR);
    return 1;
  }
  GameHost host;
  std::string error;
  if (!host.Open(error)) {
    std::fprintf(stderr, "no window: %s\n", error.c_str());
    return 1;
  }
  platform::ResetMachine();
  platform::ResetMouseDriver(true);
  platform::SetHost(&host);
  try {
    shell::GameMain();
  } catch (const platform::ProgramEnd&) {
  }
  host.stop_at_main_screen = false;
  sdlgame::Settle(host.window(), width, height);
  platform::MarkDisplayChanged();
  Bare bare;
  if (!sdlgame::PollUntilPresented(host) || !bare.Open(width, height)) {
    std::fprintf(stderr, "the main screen or the bare window was not presented: %s\n",
                 SDL_GetError());
    return 1;
  }
  std::printf("%d x %d, game: %s, bare: %s; %d rounds, each %d window openings and closings and "
              "the bare loop's as many frames; medians (min-max over the rounds)\n",
              width, height, RendererName(SDL_GetRenderer(host.window())).c_str(),
              RendererName(bare.renderer).c_str(), rounds, kCycles);

  std::vector<double> game_cpu, bare_cpu, ratio, opening_ms, opening_frames;
  for (int r = 0; r < rounds; ++r) {
    double game_per_frame = 0;
    double interval = 0;
    int frames = 0;
    auto game_side = [&] {
      const double cpu0 = CpuSeconds();
      const double wall0 = WallSeconds();
      const uint64_t presents0 = host.presents();
      for (int c = 0; c < kCycles; ++c) {
        const double t0 = WallSeconds();
        const uint64_t p0 = host.presents();
        if (!Key(host, SDLK_F4, SDL_SCANCODE_F4) || winmgr::Win.ActiveWindow != 4) {
          std::fprintf(stderr, "the allocation window was not opened\n");
          std::exit(1);
        }
        opening_ms.push_back((WallSeconds() - t0) * 1e3);
        opening_frames.push_back(static_cast<double>(host.presents() - p0));
        if (!Key(host, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)) {
          std::fprintf(stderr, "the window was not closed\n");
          std::exit(1);
        }
      }
      frames = static_cast<int>(host.presents() - presents0);
      interval = (WallSeconds() - wall0) / frames;
      game_per_frame = (CpuSeconds() - cpu0) / frames;
    };
    auto bare_side = [&] {
      const double cpu0 = CpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      for (int f = 0; f < frames; ++f) {
        bare.Frame();
        std::this_thread::sleep_until(start + std::chrono::duration<double>(interval * (f + 1)));
      }
      return (CpuSeconds() - cpu0) / frames;
    };
    // The bare side follows the game's frames of the same round: the game goes first.
    game_side();
    const double bare_per_frame = bare_side();
    game_cpu.push_back(game_per_frame);
    bare_cpu.push_back(bare_per_frame);
    ratio.push_back(game_per_frame / bare_per_frame);
  }
  PrintSpread("CPU per frame, game (window animations)", SpreadOf(game_cpu), 1e3, "ms");
  PrintSpread("CPU per frame, bare SDL loop", SpreadOf(bare_cpu), 1e3, "ms");
  PrintSpread("ratio game / bare", SpreadOf(ratio), 1, "× ");
  PrintSpread("opening animation, key to last frame", SpreadOf(opening_ms), 1, "ms");
  PrintSpread("frames of an opening", SpreadOf(opening_frames), 1, "  ");

  // The help window's down arrow held: a step at the press, then one 400 ms later and one
  // every 50 ms while it is held.
  if (!Key(host, SDLK_F1, SDL_SCANCODE_F1)) {
    std::fprintf(stderr, "the help window was not opened\n");
    return 1;
  }
  const int n = winmgr::Win.ActiveWindow;
  const winmgr::Rect arrow = winmgr::Win.DownArrow[n];
  int wx = 0, wy = 0;
  PageToWindow(host.window(), (arrow.x1 + arrow.x2) / 2, (arrow.y1 + arrow.y2) / 2, wx, wy);
  PushMouse(host.window(), SDL_MOUSEMOTION, wx, wy);
  for (int i = 0; i < 20; ++i) platform::CurrentHostPoll();
  host.Watch();
  const double pressed = WallSeconds();
  PushMouse(host.window(), SDL_MOUSEBUTTONDOWN, wx, wy);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    PushMouse(host.window(), SDL_MOUSEBUTTONUP, wx, wy);
  });
  while (!platform::MousePressPending()) platform::CurrentHostPoll();
  shell::HandleEvent();
  release.join();
  host.watching = false;
  std::vector<double> steps;
  for (size_t i = 1; i < host.changes.size(); ++i) {
    steps.push_back((host.changes[i] - host.changes[i - 1]) * 1e3);
  }
  if (steps.size() < 3) {
    std::fprintf(stderr, "the held arrow made %zu steps\n", host.changes.size());
    return 1;
  }
  std::printf("held arrow: %zu steps in 1.5 s; the press's step %.1f ms after it\n",
              host.changes.size(), (host.changes[0] - pressed) * 1e3);
  std::printf("%-44s %8.2f ms\n", "  from the first step to the second", steps[0]);
  PrintSpread("  from one step to the next, after that",
              SpreadOf(std::vector<double>(steps.begin() + 1, steps.end())), 1, "ms");
  bare.Close();
  platform::SetHost(nullptr);
  host.Close();
  return 0;
}
