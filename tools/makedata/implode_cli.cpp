/*
 * Compresses or expands one whole file from the command line, holding input and output in memory.
 * Compression is a single call to Implode, while expansion pulls its input and pushes its output
 * through two callbacks that share one file-level state. That state must be reset and pointed at
 * the input before each decoding. Both commands return 0 on success, 1 for a file or stream
 * failure and 2 for wrong arguments.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "implode_encoder.h"
#include "makedata.h"
#include "resources/implode.h"

namespace makedata {

namespace {

// The decoder's callbacks have no context of their own.
struct ExplodeFiles {
  const std::string* input = nullptr;
  size_t read_pos = 0;
  std::string output;
};
ExplodeFiles files;

// Hands over at most *count bytes and returns how many; the last piece may be shorter, and after
// it the result is 0.
uint16_t ReadInput(uint8_t* dest, uint16_t* count) {
  const size_t left = files.input->size() - files.read_pos;
  const size_t n = left < *count ? left : *count;
  std::memcpy(dest, files.input->data() + files.read_pos, n);
  files.read_pos += n;
  return static_cast<uint16_t>(n);
}

void WriteOutput(const uint8_t* src, uint16_t* count) {
  files.output.append(reinterpret_cast<const char*>(src), *count);
}

resources::ExplodeWork work;

}  // namespace

int ImplodeCommand(int argc, char** argv) {
  auto mode = resources::implode::LiteralMode::Binary;
  int dict = 4096;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--ascii") == 0) {
      mode = resources::implode::LiteralMode::Ascii;
    } else if (std::strcmp(argv[i], "--binary") == 0) {
      mode = resources::implode::LiteralMode::Binary;
    } else if (std::strcmp(argv[i], "--dict") == 0 && i + 1 < argc) {
      dict = std::atoi(argv[++i]);
    } else {
      // The loop's own ++i then makes argc - i equal to -1, which fails the test for two file
      // names. A --dict without a value ends up here too.
      i = argc;  // unknown option: fall through to the usage message
    }
  }
  std::string in;
  std::string out;
  if (argc - i != 2) {
    std::fprintf(stderr,
                 "usage: makedata implode [--ascii|--binary] [--dict 1024|2048|4096] IN OUT\n");
    return 2;
  }
  if (!ReadFile(argv[i], in)) {
    std::fprintf(stderr, "cannot read %s\n", argv[i]);
    return 1;
  }
  if (!Implode(in, mode, dict, out)) {
    std::fprintf(stderr, "dictionary size must be 1024, 2048 or 4096\n");
    return 2;
  }
  if (!WriteFile(argv[i + 1], out)) {
    std::fprintf(stderr, "cannot write %s\n", argv[i + 1]);
    return 1;
  }
  return 0;
}

int ExplodeCommand(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: makedata explode IN OUT\n");
    return 2;
  }
  std::string in;
  if (!ReadFile(argv[1], in)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  files = ExplodeFiles{};
  // Points at a local string, so the callbacks may use it only until this function returns.
  files.input = &in;
  const resources::ExplodeResult r = resources::Explode(ReadInput, WriteOutput, work);
  // Written before the result is checked, so that a damaged stream still leaves the part decoded
  // up to the error.
  if (!WriteFile(argv[2], files.output)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  if (r != resources::ExplodeResult::Ok) {
    std::fprintf(stderr, "%s: damaged stream (error %d), %zu bytes decoded\n", argv[1],
                 static_cast<int>(r), files.output.size());
    return 1;
  }
  return 0;
}

}  // namespace makedata
