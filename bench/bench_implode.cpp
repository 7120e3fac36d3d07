// Decoding speed of implode streams, and how small the encoder makes the rules text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/cp866.h"
#include "resources/implode.h"
// The encoder is part of makedata; its single source is compiled into this benchmark as well.
#include "implode_encoder.cpp"

namespace {

using resources::implode::LiteralMode;

constexpr size_t kLargeSize = 4 << 20;

struct Pipe {
  const std::string* input = nullptr;
  size_t read_pos = 0;
  size_t written = 0;
  uint8_t last = 0;
};
Pipe pipe;

uint16_t ReadPiece(uint8_t* dest, uint16_t* count) {
  const size_t left = pipe.input->size() - pipe.read_pos;
  const size_t n = left < *count ? left : *count;
  std::memcpy(dest, pipe.input->data() + pipe.read_pos, n);
  pipe.read_pos += n;
  return static_cast<uint16_t>(n);
}

void WritePiece(const uint8_t* src, uint16_t* count) {
  pipe.written += *count;
  if (*count > 0) pipe.last = src[*count - 1];
}

resources::ExplodeWork work;

// The rules text as the game gets it: code page 866, CR LF line ends.
std::string RulesText() {
  std::string utf8;
  FILE* f = std::fopen(FISHERY_SOURCE_DIR "/data/rules.txt", "rb");
  if (f == nullptr) return "";
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) utf8.append(buf, n);
  std::fclose(f);
  std::string text;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    text += platform::Cp866(utf8.substr(start, end - start)) + "\r\n";
    start = end + 1;
  }
  return text;
}

std::string RepeatedRules() {
  const std::string rules = RulesText();
  std::string s;
  if (rules.empty()) return s;
  while (s.size() < kLargeSize) s += rules;
  return s;
}

// Random bytes, runs of a few byte values, and blocks repeated at various distances.
std::string MixedBinary() {
  std::mt19937 rng(1);
  std::string s;
  while (s.size() < kLargeSize) {
    const size_t n = 64 + rng() % 4000;
    switch (rng() % 3) {
      case 0:
        for (size_t i = 0; i < n; ++i) s += static_cast<char>(rng());
        break;
      case 1:
        for (size_t i = 0; i < n; ++i) s += static_cast<char>(rng() % 4);
        break;
      default: {
        const size_t distance = 1 + rng() % (s.empty() ? 1 : (s.size() < 4096 ? s.size() : 4096));
        for (size_t i = 0; i < n; ++i) s += s.empty() ? '\0' : s[s.size() - distance];
        break;
      }
    }
  }
  return s;
}

void BM_Explode(benchmark::State& state, std::string (*make)(), LiteralMode mode) {
  const std::string data = make();
  if (data.empty()) {
    state.SkipWithError("rules text not found");
    return;
  }
  std::string stream;
  makedata::Implode(data, mode, 4096, stream);
  for (auto _ : state) {
    pipe = Pipe{};
    pipe.input = &stream;
    resources::Explode(ReadPiece, WritePiece, work);
    benchmark::DoNotOptimize(pipe.last);
  }
  if (pipe.written != data.size()) state.SkipWithError("decoded size differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(data.size());
}

BENCHMARK_CAPTURE(BM_Explode, rules_text_ascii, RepeatedRules, LiteralMode::Ascii)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Explode, mixed_binary, MixedBinary, LiteralMode::Binary)
    ->Unit(benchmark::kMillisecond);

// The size of Thelp.cmp's stream against the text: ASCII literals, 4096-byte dictionary.
void BM_ImplodeRulesText(benchmark::State& state) {
  const std::string rules = RulesText();
  if (rules.empty()) {
    state.SkipWithError("rules text not found");
    return;
  }
  std::string stream;
  for (auto _ : state) {
    makedata::Implode(rules, LiteralMode::Ascii, 4096, stream);
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rules.size()));
  state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(rules.size());
}
BENCHMARK(BM_ImplodeRulesText)->Unit(benchmark::kMillisecond);

}  // namespace
