// Any input must come back unchanged through the encoder and the decoder, in the literal mode
// and dictionary size its first byte picks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tools/makedata/implode_encoder.h"
#include "implode_pipe.h"
#include "resources/implode.h"

using fuzzpipe::Decode;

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
