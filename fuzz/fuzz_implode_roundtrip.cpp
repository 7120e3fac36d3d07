// sources: src/resources/implode.cpp tools/makedata/implode_encoder.cpp
//
// Any input must come back unchanged through the encoder and the decoder, in the literal mode
// and dictionary size its first byte picks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tools/makedata/implode_encoder.h"
#include "resources/implode.h"

namespace {

struct Pipe {
  const uint8_t* input = nullptr;
  size_t size = 0;
  size_t read_pos = 0;
  uint16_t piece = 0;  // largest read, 0: as much as asked
  std::string output;
};
Pipe pipe;

uint16_t ReadPiece(uint8_t* dest, uint16_t* count) {
  size_t n = pipe.size - pipe.read_pos;
  if (n > *count) n = *count;
  if (pipe.piece != 0 && n > pipe.piece) n = pipe.piece;
  std::memcpy(dest, pipe.input + pipe.read_pos, n);
  pipe.read_pos += n;
  return static_cast<uint16_t>(n);
}

void WritePiece(const uint8_t* src, uint16_t* count) {
  pipe.output.append(reinterpret_cast<const char*>(src), *count);
}

resources::ExplodeWork work;

resources::ExplodeResult Decode(const uint8_t* data, size_t size, uint16_t piece,
                                std::string& out) {
  pipe = Pipe{};
  pipe.input = data;
  pipe.size = size;
  pipe.piece = piece;
  const resources::ExplodeResult r = resources::Explode(ReadPiece, WritePiece, work);
  out.swap(pipe.output);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto mode = (data[0] & 1) != 0 ? resources::implode::LiteralMode::Ascii
                                       : resources::implode::LiteralMode::Binary;
  const int dict = 1024 << ((data[0] >> 1) % 3);
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string stream;
  if (!makedata::Implode(input, mode, dict, stream)) std::abort();
  std::string back;
  const resources::ExplodeResult r =
      Decode(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), 0, back);
  if (r != resources::ExplodeResult::Ok || back != input) std::abort();
  return 0;
}
