// The whole game on the real data files: start-up until the first picture is presented, one
// event of the main loop opening or closing each window, one line of scrolling in the help
// window, and the loading of the compressed rules text and of both pictures. Delays pass at
// once (the host's Wait does not sleep), so only the work is measured.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/game_state.h"
#include "platform/bios_keys.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "resources/compressed_text.h"
#include "resources/picture.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "winmgr/window_table.h"

namespace {

enum class StopAt { Nothing, Title, MainScreen };

void Push(platform::PcKey key) {
  platform::BiosStroke stroke;
  if (platform::TranslateKey(key, 0, 0, stroke))
    platform::PushKey(stroke.character, stroke.scan_code);
}

// A host that presents the visible page like a backend would (palette colours into a frame
// buffer) and can end the program at a chosen point of the start-up.
class BenchHost : public platform::Host {
 public:
  void Poll() override {
    now_ms_ += 1;
    if (!platform::Display.graphics_mode) return;
    switch (stop_at) {
      case StopAt::Nothing:
        return;
      case StopAt::Title:  // the first wait: the title picture is up
        Present();
        throw platform::ProgramEnd{0};
      case StopAt::MainScreen:
        if (!key_pushed_) {  // the key that ends the title, one that means nothing
          Push(platform::PcKey::Home);
          key_pushed_ = true;
        } else if (platform::KeyBufferEmpty()) {  // the main loop has read it and waits
          Present();
          throw platform::ProgramEnd{0};
        }
        return;
    }
  }
  void Wait(uint32_t ms) override { now_ms_ += ms; }
  uint32_t MillisecondsSinceMidnight() override { return now_ms_ % 86400000u; }
  void Tone(uint32_t) override {}
  void Silence() override {}
  void GraphicsMode(bool) override {}

  void Present() {
    if (platform::Display.version == presented_) return;
    presented_ = platform::Display.version;
    uint32_t rgb[16] = {};
    for (int c = 0; c < 16; ++c) rgb[c] = platform::EgaColorRgb(platform::Display.palette[c]);
    const int page = platform::Display.visual_page;
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      for (int x = 0; x < platform::kScreenWidth; ++x) {
        frame_[y * platform::kScreenWidth + x] = rgb[platform::PixelColor(page, x, y)];
      }
    }
    benchmark::DoNotOptimize(frame_.data());
  }

  StopAt stop_at = StopAt::Nothing;

 private:
  uint32_t now_ms_ = 10u * 3600000u;
  bool key_pushed_ = false;
  uint64_t presented_ = ~0ull;
  std::vector<uint32_t> frame_ =
      std::vector<uint32_t>(platform::kScreenWidth * platform::kScreenHeight);
};

BenchHost host;

bool EnterDataDir() {
  static const bool ok = chdir(FISHERY_BINARY_DIR "/data") == 0 && access("Thelp.cmp", R_OK) == 0;
  return ok;
}

// The game's start-up on a fresh machine, ended by the host at the given point. The exit hooks
// are not run, so that the main loop's state stays as it was for the benchmarks that go on.
void StartUp(StopAt stop_at) {
  platform::SetHost(&host);
  platform::ResetMachine();
  platform::ResetMouseDriver(true);
  host = BenchHost{};
  host.stop_at = stop_at;
  try {
    shell::GameMain();
  } catch (const platform::ProgramEnd&) {
  }
  host.stop_at = StopAt::Nothing;
}

void BM_StartUpToTitle(benchmark::State& state) {
  if (!EnterDataDir()) return state.SkipWithError("no data files");
  for (auto _ : state) StartUp(StopAt::Title);
  platform::SetHost(nullptr);
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond);

// Title, then a key: the main screen drawn and the resources loaded.
void BM_StartUpToMainScreen(benchmark::State& state) {
  if (!EnterDataDir()) return state.SkipWithError("no data files");
  for (auto _ : state) StartUp(StopAt::MainScreen);
  if (winmgr::Win.CreatedCount != 8) state.SkipWithError("start-up did not finish");
  platform::SetHost(nullptr);
}
BENCHMARK(BM_StartUpToMainScreen)->Unit(benchmark::kMillisecond);

// One key event through the main loop's handling, as the loop sees it: pending, then decoded.
void KeyEvent(platform::PcKey key) {
  Push(key);
  shell::HandleEvent();
}

const platform::PcKey kFunctionKeys[9] = {
    platform::PcKey::None, platform::PcKey::F1, platform::PcKey::F2,
    platform::PcKey::F3,   platform::PcKey::F4, platform::PcKey::F5,
    platform::PcKey::F6,   platform::PcKey::F7, platform::PcKey::F8,
};

// F<n> opens window n, Esc closes it: two events per iteration. Window 8 closes a year each
// time it opens, so the game is put back to its first year before every opening.
void BM_OpenCloseWindow(benchmark::State& state) {
  if (!EnterDataDir()) return state.SkipWithError("no data files");
  const int n = static_cast<int>(state.range(0));
  StartUp(StopAt::MainScreen);
  bool opened = true;
  for (auto _ : state) {
    if (n == 8) model::InitGameState();
    KeyEvent(kFunctionKeys[n]);
    opened = opened && winmgr::Win.ActiveWindow == n;
    KeyEvent(platform::PcKey::Esc);
  }
  if (!opened || winmgr::Win.OpenCount != 0) state.SkipWithError("the window did not open");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
  platform::SetHost(nullptr);
}
BENCHMARK(BM_OpenCloseWindow)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

// Down in the help window with the selection on its bottom row: the view moves one line. At the
// end of the text the view goes back to the top, untimed.
void BM_HelpWindowLineDown(benchmark::State& state) {
  if (!EnterDataDir()) return state.SkipWithError("no data files");
  StartUp(StopAt::MainScreen);
  KeyEvent(platform::PcKey::F1);
  const auto to_bottom_row = [] {
    const int16_t top = winmgr::Win.TopLine[1];
    while (winmgr::Win.TopLine[1] == top) KeyEvent(platform::PcKey::Down);
  };
  to_bottom_row();
  int64_t lines = 0;
  for (auto _ : state) {
    const int16_t top = winmgr::Win.TopLine[1];
    KeyEvent(platform::PcKey::Down);
    if (winmgr::Win.TopLine[1] != top) {
      ++lines;
    } else {  // the end of the text
      state.PauseTiming();
      while (winmgr::Win.TopLine[1] > 1 || winmgr::Win.SelLine[1] > 1) {
        KeyEvent(platform::PcKey::Up);
      }
      to_bottom_row();
      state.ResumeTiming();
    }
  }
  if (lines == 0) state.SkipWithError("the view never moved");
  platform::SetHost(nullptr);
}
BENCHMARK(BM_HelpWindowLineDown)->Unit(benchmark::kMicrosecond);

// Thelp.cmp read and exploded into its heap block, as the start-up does.
void BM_LoadRulesText(benchmark::State& state) {
  if (!EnterDataDir()) return state.SkipWithError("no data files");
  platform::SetHost(nullptr);
  platform::ResetMachine();
  uint16_t length = 0;
  for (auto _ : state) {
    uint8_t* text = nullptr;
    resources::ReadCompressedFile("Thelp.cmp", text, length);
    benchmark::DoNotOptimize(text);
    platform::HeapGive(text, length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_LoadRulesText)->Unit(benchmark::kMicrosecond);

// Both pictures read and decoded into their pages, as the start-up does.
void BM_LoadBothPictures(benchmark::State& state) {
  if (!EnterDataDir()) return state.SkipWithError("no data files");
  platform::SetHost(nullptr);
  platform::ResetMachine();
  uint8_t title = 0, map = 0;
  for (auto _ : state) {
    resources::LoadPicture("fish_pic.pic", 1, title);
    resources::LoadPicture("karta.pic", 0, map);
  }
  if (title != 0 || map != 0) state.SkipWithError("a picture did not load");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * resources::kPictureBytes);
}
BENCHMARK(BM_LoadBothPictures)->Unit(benchmark::kMicrosecond);

}  // namespace
