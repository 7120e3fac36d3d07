// Decoding speed of implode streams, and how small the encoder makes the rules text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "implode_corpus.h"
#include "resources/implode.h"
// The encoder is part of makedata; its single source is compiled into this benchmark as well.
#include "implode_encoder.cpp"

namespace {

using resources::implode::LiteralMode;

using implode_corpus::kLargeSize;

// Both ends of one decoding run: ReadPiece consumes input from read_pos, while WritePiece keeps
// just a byte total and the last byte, so storing the output is not part of the measurement. The
// input string is borrowed and must outlive the run.
struct Pipe {
  const std::string* input = nullptr;
  size_t read_pos = 0;
  size_t written = 0;
  uint8_t last = 0;
};
// Global because the two callbacks take no context argument.
Pipe pipe;

// Gives at most *count bytes and 0 once the input is used up: 5000 bytes asked for in pieces of
// 2048 come as 2048, 2048, 904, 0.
uint16_t ReadPiece(uint8_t* dest, uint16_t* count) {
  const size_t left = pipe.input->size() - pipe.read_pos;
  const size_t n = left < *count ? left : *count;
  std::memcpy(dest, pipe.input->data() + pipe.read_pos, n);
  pipe.read_pos += n;
  return static_cast<uint16_t>(n);
}

void WritePiece(const uint8_t* src, uint16_t* count) {
  pipe.written += *count;
  // An empty piece has no last byte; without the test the index would be -1.
  if (*count > 0) pipe.last = src[*count - 1];
}

resources::ExplodeWork work;

std::string RulesText() { return implode_corpus::RulesText(FISHERY_SOURCE_DIR); }

std::string RepeatedRules() { return implode_corpus::Repeated(RulesText(), kLargeSize); }

std::string MixedBinary() { return implode_corpus::MixedBinary(kLargeSize); }

void BM_Explode(benchmark::State& state, std::string (*make)(), LiteralMode mode) {
  const std::string data = make();
  if (data.empty()) {
    state.SkipWithError("rules text not found");
    return;
  }
  std::string stream;
  // Encoded once, before the timed loop, so that decoding alone is measured.
  makedata::Implode(data, mode, 4096, stream);
  for (auto _ : state) {
    // Rewinds the input and clears the total; otherwise the second iteration would start at the
    // end of the stream.
    pipe = Pipe{};
    pipe.input = &stream;
    resources::Explode(ReadPiece, WritePiece, work);
    benchmark::DoNotOptimize(pipe.last);
  }
  // The total covers the last iteration only.
  if (pipe.written != data.size()) state.SkipWithError("decoded size differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  // Stream size over text size: 400 bytes for a text of 1000 give 0.4.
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
