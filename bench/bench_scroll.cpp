// Speed of the text window's view steps: the one-line and one-column steps move
// display memory and draw one line or one character per row; the full redraw
// draws every visible line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "content/scrolling.h"
#include "content/text_storage.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "winmgr/window_table.h"

namespace {

using winmgr::Win;

constexpr int16_t kW = 1;

// Window 1 with a text of `count` lines of `width` characters, drawn once.
void SetUp(int count, int width) {
  platform::ResetMachine();
  graph::InitGraph();
  content::ResetTextLines();
  std::string font;
  for (int c = 0; c < 256; ++c) font.append(14, static_cast<char>(c));
  const std::string font_path = "/tmp/bench_scroll_font.fnt";
  std::ofstream(font_path, std::ios::binary) << font;
  resources::GlyphHeight = 14;
  resources::LineHeight = 14;
  resources::LoadFont(font_path);

  Win = winmgr::WindowTableRecord{};
  Win.X1[kW] = 16;
  Win.Y1[kW] = 15;
  Win.X2[kW] = 418;
  Win.Y2[kW] = 240;
  Win.HasVScroll[kW] = Win.ShowVThumb[kW] = Win.HasHScroll[kW] = Win.ShowHThumb[kW] = 1;
  Win.ContentEnabled[kW] = 1;
  Win.VThumb[kW] = winmgr::Rect{402, 49, 416, 59};
  Win.HThumb[kW] = winmgr::Rect{36, 228, 50, 238};

  std::string text;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < width; ++k) text.push_back(static_cast<char>('a' + (i + k) % 26));
    text += "\r\n";
  }
  auto* block = static_cast<uint8_t*>(platform::HeapTake(static_cast<uint32_t>(text.size())));
  for (std::size_t i = 0; i < text.size(); ++i) block[i] = static_cast<uint8_t>(text[i]);
  Win.TextStart[kW] = block;
  Win.TextLength[kW] = static_cast<uint16_t>(text.size());
  content::CountLines(kW);
  content::RedrawContent(kW);
}

// Scrolling down line by line with the selection on the bottom row (back to the
// top at the end).
void BM_LineDownScrolling(benchmark::State& state) {
  SetUp(1000, 60);
  for (int i = 0; i < 12; ++i) content::LineDown(kW);
  for (auto _ : state) {
    content::LineDown(kW);
    if (Win.TopLine[kW] + Win.SelLine[kW] - 1 >= Win.LineCount[kW]) {
      state.PauseTiming();
      SetUp(1000, 60);
      for (int i = 0; i < 12; ++i) content::LineDown(kW);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_LineDownScrolling);

// One column right and back left: two column steps per iteration.
void BM_ColumnRightLeft(benchmark::State& state) {
  SetUp(100, 60);
  for (auto _ : state) {
    content::ColumnRight(kW);
    content::ColumnLeft(kW);
  }
}
BENCHMARK(BM_ColumnRightLeft);

// The full redraw, for comparison with the steps.
void BM_RedrawContent(benchmark::State& state) {
  SetUp(1000, 60);
  Win.TopLine[kW] = 400;
  for (auto _ : state) content::RedrawContent(kW);
}
BENCHMARK(BM_RedrawContent);

}  // namespace
