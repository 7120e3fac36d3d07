// seeds: ../shared/fixtures/implode
//
// Any input, taken as a stream, must decode without leaving the decoder's buffers, and the same
// way whatever the size of the pieces it arrives in.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "implode_pipe.h"
#include "resources/implode.h"

using fuzzpipe::Decode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string whole;
  std::string bytewise;
  const resources::ExplodeResult r1 = Decode(data, size, 0, whole);
  const resources::ExplodeResult r2 = Decode(data, size, 1, bytewise);
  if (r1 != r2 || whole != bytewise) std::abort();
  return 0;
}
