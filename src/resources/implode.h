// Decoder of the PKWARE Data Compression Library "implode" format, driven by an input and an
// output callback like the library's own explode operation.
#pragma once
#include <cstdint>

#include "resources/implode_tables.h"

namespace resources {

// Reads up to *count bytes into dest; returns how many were read, 0 at the end of the input.
using ReadChunkFn = uint16_t (*)(uint8_t* dest, uint16_t* count);
// Takes *count decoded bytes from src (a piece may be empty).
using WriteChunkFn = void (*)(const uint8_t* src, uint16_t* count);

enum class ExplodeResult : uint8_t {
  Ok = 0,
  InvalidDictSize = 1,  // header byte 1 is not 4, 5 or 6
  InvalidMode = 2,      // header byte 0 is not 0 or 1
  BadData = 3,          // a match reaches back before the first decoded byte
  Truncated = 4,        // the input ended before the end-of-stream code
};

// The decoder's work area. Its contents are private to Explode; one instance can serve every
// call, one call at a time.
struct ExplodeWork {
  static constexpr int kInputSize = 8192;
  static constexpr int kWindow = implode::kMaxDictionary;
  static constexpr int kPiece = 32768;  // decoded bytes gathered before a write
  // Room for one more match past the flush point, and for 8-byte copies running over its end.
  static constexpr int kOutputSize = kWindow + kPiece + implode::kMaxMatch + 8;

  uint8_t input[kInputSize] = {};
  uint8_t output[kOutputSize] = {};
};

// Decodes one stream: pulls input through read until the end-of-stream code, pushes every byte
// decoded through write in order. On an error the bytes decoded before it are still written.
ExplodeResult Explode(ReadChunkFn read, WriteChunkFn write, ExplodeWork& work);

}  // namespace resources
