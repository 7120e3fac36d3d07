// The fixed code tables of the implode format, shared by the decoder and by makedata's encoder.
//
// The stream is read from the least significant bit of each byte upwards. Every coded field is
// one of three static prefix codes (literals in ASCII mode, length codes, distance high bits),
// given here by their code lengths. Codes are assigned canonically, shortest first and by symbol
// within one length, and then every bit is inverted; the first bit of a code is the first bit of
// the stream. Extra bits and raw fields are plain little-endian bit fields.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace resources::implode {

enum class LiteralMode : uint8_t { Binary = 0, Ascii = 1 };

constexpr int kMinMatch = 2;
constexpr int kMaxMatch = 518;
constexpr int kEndOfStream = 519;  // the length that ends the stream
constexpr int kMaxDictionary = 4096;
// Dictionary size codes 4, 5 and 6 are the number of low distance bits.
constexpr int kMinDictBits = 4;
constexpr int kMaxDictBits = 6;
// A match of length 2 always codes its distance with 2 low bits (distances 1..256).
constexpr int kShortMatchLowBits = 2;

constexpr int kLengthCodes = 16;
constexpr std::array<uint8_t, kLengthCodes> kLengthBits = {3, 2, 3, 3, 4, 4, 4, 5,
                                                           5, 5, 5, 6, 6, 6, 7, 7};
// Length code i covers kLengthBase[i] .. kLengthBase[i] + 2^kLengthExtra[i] - 1.
constexpr std::array<uint16_t, kLengthCodes> kLengthBase = {2,  3,  4,  5,  6,  7,  8,   9,
                                                            10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<uint8_t, kLengthCodes> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0,
                                                            1, 2, 3, 4, 5, 6, 7, 8};

constexpr int kDistanceCodes = 64;
constexpr std::array<uint8_t, kDistanceCodes> kDistanceBits = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

constexpr int kLiteralCodes = 256;
constexpr std::array<uint8_t, kLiteralCodes> kLiteralBits = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  // 0x00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  // 0x10
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   // 0x20
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  // 0x30
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   // 0x40
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   // 0x50
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   // 0x60
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  // 0x70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0x80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0x90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0xA0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // 0xB0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // 0xC0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // 0xD0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  // 0xE0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0xF0
};
constexpr int kMaxLiteralBits = 13;
constexpr int kMaxLengthBits = 7;
constexpr int kMaxDistanceBits = 8;

// Code values ready to be written (or matched) least significant bit first.
template <std::size_t N>
constexpr std::array<uint16_t, N> StreamCodes(const std::array<uint8_t, N>& bits) {
  std::array<uint16_t, N> codes{};
  uint32_t next = 0;
  // Canonical assignment: walk the lengths upwards, symbols in order within a length.
  for (int length = 1; length <= 16; ++length) {
    for (std::size_t s = 0; s < N; ++s) {
      if (bits[s] != length) continue;
      const uint32_t inverted = ~next & ((1u << length) - 1);
      uint32_t reversed = 0;
      for (int b = 0; b < length; ++b) reversed |= ((inverted >> b) & 1u) << (length - 1 - b);
      codes[s] = static_cast<uint16_t>(reversed);
      ++next;
    }
    next <<= 1;
  }
  return codes;
}

// A table of code lengths describes a prefix code that leaves no bit pattern unused.
template <std::size_t N>
constexpr bool CompleteCode(const std::array<uint8_t, N>& bits) {
  uint32_t sum = 0;
  for (uint8_t b : bits) sum += 1u << (16 - b);
  return sum == (1u << 16);
}
static_assert(CompleteCode(kLiteralBits) && CompleteCode(kLengthBits) &&
              CompleteCode(kDistanceBits));

constexpr std::array<uint16_t, kLiteralCodes> kLiteralCode = StreamCodes(kLiteralBits);
constexpr std::array<uint16_t, kLengthCodes> kLengthCode = StreamCodes(kLengthBits);
constexpr std::array<uint16_t, kDistanceCodes> kDistanceCode = StreamCodes(kDistanceBits);

// The length code of a match length 2..519.
constexpr int LengthCodeOf(int length) {
  int code = kLengthCodes - 1;
  while (code > 0 && kLengthBase[code] > length) --code;
  return code;
}

}  // namespace resources::implode
