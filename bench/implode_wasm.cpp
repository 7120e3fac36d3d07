// The decoder as the browser build runs it (WebAssembly in node's engine, the browser's), on
// the streams implode_stormlib wrote, against the library's native times from that run:
//   node implode_wasm.js DIR [ROUNDS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fastest.h"
#include "implode_corpus.h"
#include "implode_pipe.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: implode_wasm DIR [ROUNDS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  if (rounds < 1) rounds = 1;
  std::string index;
  if (!implode_corpus::ReadAll(dir + "/index.tsv", index)) {
    std::printf("cannot read %s/index.tsv\n", dir.c_str());
    return 1;
  }
  std::printf(
      "Decoding in WebAssembly (fastest of %d rounds); StormLib and ours natively from "
      "the same machine's run\n",
      rounds);
  std::printf("%-28s %11s %11s %11s %9s %9s\n", "stream", "wasm µs", "native µs", "StormLib µs",
              "vs Storm", "vs native");
  double worst = 1e9;
  size_t start = 0;
  std::string out;
  while (start < index.size()) {
    size_t end = index.find('\n', start);
    if (end == std::string::npos) end = index.size();
    const std::string line = index.substr(start, end - start);
    start = end + 1;
    // stream file, decoded file, StormLib's µs, our native µs, name
    std::string field[5];
    size_t from = 0;
    for (int i = 0; i < 5; ++i) {
      const size_t tab = i < 4 ? line.find('\t', from) : line.size();
      if (tab == std::string::npos) break;
      field[i] = line.substr(from, tab - from);
      from = tab + 1;
    }
    std::string stream;
    std::string decoded;
    if (field[4].empty() || !implode_corpus::ReadAll(field[0], stream) ||
        !implode_corpus::ReadAll(field[1], decoded)) {
      std::printf("bad index line: %s\n", line.c_str());
      return 1;
    }
    if (fuzzpipe::Decode(stream, out) != resources::ExplodeResult::Ok || out != decoded) {
      std::printf("%s: decoded wrong\n", field[4].c_str());
      return 1;
    }
    // The engine compiles a function quickly first and optimises it once it runs hot (as in the
    // page, which decodes the rules text at the start): time the optimised code.
    benchtime::FastestOf([&] { fuzzpipe::Decode(stream, out); }, 50);
    const double ours = benchtime::FastestOf([&] { fuzzpipe::Decode(stream, out); }, rounds) * 1e6;
    const double theirs = std::atof(field[2].c_str());
    const double native = std::atof(field[3].c_str());
    const double ratio = theirs / ours;
    if (ratio < worst) worst = ratio;
    std::printf("%-28s %11.2f %11.2f %11.2f %8.2f× %8.2f×\n", field[4].c_str(), ours, native,
                theirs, ratio, native / ours);
  }
  std::printf("least speed-up against StormLib: %.2f×\n", worst);
  return 0;
}
