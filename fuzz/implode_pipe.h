// A decoder driven through its callbacks from a memory buffer, in pieces of a chosen size: the
// fuzzers', the StormLib comparison's test and benchmark.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "resources/implode.h"

namespace fuzzpipe {

struct Pipe {
  const uint8_t* input = nullptr;
  size_t size = 0;
  size_t read_pos = 0;
  uint16_t piece = 0;  // largest read, 0: as much as asked
  std::string* output = nullptr;
};
inline Pipe pipe;

inline uint16_t ReadPiece(uint8_t* dest, uint16_t* count) {
  size_t n = pipe.size - pipe.read_pos;
  if (n > *count) n = *count;
  if (pipe.piece != 0 && n > pipe.piece) n = pipe.piece;
  std::memcpy(dest, pipe.input + pipe.read_pos, n);
  pipe.read_pos += n;
  return static_cast<uint16_t>(n);
}

inline void WritePiece(const uint8_t* src, uint16_t* count) {
  pipe.output->append(reinterpret_cast<const char*>(src), *count);
}

inline resources::ExplodeWork work;

// Decodes into `out`, which keeps its capacity from one call to the next (benchmarks time the
// decoder, not the allocator).
inline resources::ExplodeResult Decode(const uint8_t* data, size_t size, uint16_t piece,
                                       std::string& out) {
  out.clear();
  pipe = Pipe{data, size, 0, piece, &out};
  const resources::ExplodeResult r = resources::Explode(ReadPiece, WritePiece, work);
  pipe.output = nullptr;
  return r;
}

inline resources::ExplodeResult Decode(const std::string& stream, std::string& out) {
  return Decode(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), 0, out);
}

}  // namespace fuzzpipe
