#include "resources/implode.h"

#include <array>
#include <cstring>

namespace resources {

namespace {

using namespace implode;

// The decoder's hot helpers must inline into its loop, where its state stays in registers;
// Clang otherwise leaves some out-of-line. The rare paths stay out of the loop.
#if defined(__GNUC__)
#define FISHERY_ALWAYS_INLINE inline __attribute__((always_inline))
#define FISHERY_NOINLINE __attribute__((noinline))
#else
#define FISHERY_ALWAYS_INLINE inline
#define FISHERY_NOINLINE
#endif

// Lookup tables indexed by the next kMax*Bits bits of the stream: symbol and code length.
struct Entry {
  uint8_t symbol = 0;
  uint8_t bits = 0;
};

template <size_t Size, size_t N>
constexpr std::array<Entry, Size> DecodeTable(const std::array<uint8_t, N>& bits,
                                              const std::array<uint16_t, N>& codes) {
  std::array<Entry, Size> table{};
  for (size_t s = 0; s < N; ++s) {
    for (size_t i = codes[s]; i < Size; i += size_t{1} << bits[s]) {
      table[i] = Entry{static_cast<uint8_t>(s), bits[s]};
    }
  }
  return table;
}

constexpr auto kLiteralTable =
    DecodeTable<size_t{1} << kMaxLiteralBits>(kLiteralBits, kLiteralCode);
constexpr auto kLengthCodeTable =
    DecodeTable<size_t{1} << kMaxLengthBits>(kLengthBits, kLengthCode);
constexpr auto kDistanceTable =
    DecodeTable<size_t{1} << kMaxDistanceBits>(kDistanceBits, kDistanceCode);

// Every table entry must be filled, or a stream could decode to a code that does not exist.
constexpr bool Complete(const auto& table) {
  for (const Entry& e : table) {
    if (e.bits == 0) return false;
  }
  return true;
}
static_assert(Complete(kLiteralTable) && Complete(kLengthCodeTable) && Complete(kDistanceTable));

// The length codes resolved in one look-up: the first length, the code's bits, the extra bits.
struct LengthEntry {
  uint16_t base = 0;
  uint8_t bits = 0;
  uint8_t extra = 0;
};
constexpr auto kLengthTable = [] {
  std::array<LengthEntry, kLengthCodeTable.size()> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    const Entry e = kLengthCodeTable[i];
    table[i] = LengthEntry{kLengthBase[e.symbol], e.bits, kLengthExtra[e.symbol]};
  }
  return table;
}();

// The bits of one match at most: flag, length code and extra bits, distance code and low bits.
constexpr int kMaxSymbolBits = 1 + kMaxLengthBits + 8 + kMaxDistanceBits + kMaxDictBits;
// A refill leaves at least 56 bits: enough for any symbol.
static_assert(kMaxSymbolBits <= 56);
// The bits of one literal at most, flag included.
template <bool kAscii>
constexpr int kMaxLiteralSymbolBits = 1 + (kAscii ? kMaxLiteralBits : 8);
// Every piece handed to the output callback must fit its 16-bit count.
static_assert(ExplodeWork::kOutputSize <= 65535);
// A refill loads 8 bytes at once.
static_assert(ExplodeWork::kInputSize >= 8);

FISHERY_ALWAYS_INLINE uint64_t Load64(const uint8_t* p) {
  uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// The stream's bits, least significant first. The decoder keeps it in locals, so that it lives
// in registers; the rare refill from the callback takes and returns it by value.
struct Bits {
  uint64_t bits = 0;
  int count = 0;                 // valid bits; negative once a symbol used bits past the end
  const uint8_t* in = nullptr;   // the next input byte not yet in bits
  const uint8_t* end = nullptr;  // the end of the input read so far

  // Brings the buffer to at least 56 bits from 8 input bytes. Bytes only partly taken are
  // loaded again next time, at the same place: the bits above count are always the input's.
  FISHERY_ALWAYS_INLINE void Load() {
    bits |= Load64(in) << count;
    in += (63 - count) >> 3;
    count |= 56;
  }
  FISHERY_ALWAYS_INLINE void Drop(int n) {
    bits >>= n;
    count -= n;
  }
  FISHERY_ALWAYS_INLINE uint32_t Peek(int n) const {
    return static_cast<uint32_t>(bits) & ((1u << n) - 1);
  }
};

class Decoder {
 public:
  Decoder(ReadChunkFn read, WriteChunkFn write, ExplodeWork& work)
      : read_(read), write_(write), input_(work.input), base_(work.output) {}

  ExplodeResult Run() {
    Bits b;
    b.in = input_;
    b.end = input_;
    b = Refill(b);
    ExplodeResult result = ExplodeResult::Ok;
    uint8_t* out = base_;
    if (b.count < 16) {
      result = ExplodeResult::Truncated;
    } else {
      const uint32_t mode = b.Peek(8);
      const int dict_bits = static_cast<int>((b.bits >> 8) & 0xFF);
      b.Drop(16);
      if (mode > 1) {
        result = ExplodeResult::InvalidMode;
      } else if (dict_bits < kMinDictBits || dict_bits > kMaxDictBits) {
        result = ExplodeResult::InvalidDictSize;
      } else {
        result = mode == 1 ? Decode<true>(b, dict_bits, out) : Decode<false>(b, dict_bits, out);
      }
    }
    Flush(out);
    return result;
  }

 private:
  template <bool kAscii>
  ExplodeResult Decode(Bits b, int dict_bits, uint8_t*& out) {
    uint8_t* const slide_at = base_ + ExplodeWork::kWindow + ExplodeWork::kPiece;
    for (;;) {
      if (b.count <= 56) {
        if (b.end - b.in >= 8) {
          b.Load();
        } else {
          b = Refill(b);
        }
      }
      if ((b.bits & 1) == 0) {
        // Literals, as many in a row as the buffered bits surely hold.
        do {
          uint8_t literal = 0;
          if constexpr (kAscii) {
            const Entry e = kLiteralTable[(b.bits >> 1) & ((1u << kMaxLiteralBits) - 1)];
            literal = e.symbol;
            b.Drop(1 + e.bits);
          } else {
            literal = static_cast<uint8_t>(b.bits >> 1);
            b.Drop(9);
          }
          if (b.count < 0) return ExplodeResult::Truncated;
          *out++ = literal;
        } while ((b.bits & 1) == 0 && b.count >= kMaxLiteralSymbolBits<kAscii>);
      } else {
        const LengthEntry l = kLengthTable[(b.bits >> 1) & ((1u << kMaxLengthBits) - 1)];
        b.Drop(1 + l.bits);
        const int length = l.base + static_cast<int>(b.Peek(l.extra));
        b.Drop(l.extra);
        if (length == kEndOfStream) {
          return b.count < 0 ? ExplodeResult::Truncated : ExplodeResult::Ok;
        }
        const int low_bits = length == kMinMatch ? kShortMatchLowBits : dict_bits;
        const Entry d = kDistanceTable[b.bits & ((1u << kMaxDistanceBits) - 1)];
        b.Drop(d.bits);
        const int distance = ((d.symbol << low_bits) | static_cast<int>(b.Peek(low_bits))) + 1;
        b.Drop(low_bits);
        if (b.count < 0) return ExplodeResult::Truncated;
        if (distance > out - base_) return ExplodeResult::BadData;
        Copy(out, distance, length);
        out += length;
      }
      if (out >= slide_at) out = Slide(out);
    }
  }

  FISHERY_ALWAYS_INLINE static void Copy(uint8_t* dst, int distance, int length) {
    const uint8_t* src = dst - distance;
    if (distance >= 8) {
      // Eight bytes at a time; a source overlapping the destination repeats the period, as it
      // must. The copy may run up to 7 bytes past the match, into the buffer's spare room.
      for (int i = 0; i < length; i += 8) std::memcpy(dst + i, src + i, 8);
    } else if (distance == 1) {
      std::memset(dst, *src, static_cast<size_t>(length));
    } else {
      for (int i = 0; i < length; ++i) dst[i] = src[i];
    }
  }

  // Hands out what is decoded and keeps the last window for later matches.
  FISHERY_NOINLINE uint8_t* Slide(uint8_t* out) {
    Flush(out);
    std::memmove(base_, out - ExplodeWork::kWindow, ExplodeWork::kWindow);
    flushed_ = base_ + ExplodeWork::kWindow;
    return flushed_;
  }

  void Flush(uint8_t* out) {
    uint16_t count = static_cast<uint16_t>(out - flushed_);
    write_(flushed_, &count);
    flushed_ = out;
  }

  // The refill near the end of the buffered input: moves the bytes not yet taken to the front,
  // reads behind them until 8 are there or the input ends, then fills the bit buffer as far
  // as the input goes. Past the end the buffer reads as zeros.
  FISHERY_NOINLINE Bits Refill(Bits b) {
    if (!at_end_ && b.end - b.in < 8) {
      int have = static_cast<int>(b.end - b.in);
      std::memmove(input_, b.in, static_cast<size_t>(have));
      while (have < 8 && !at_end_) {
        uint16_t count = static_cast<uint16_t>(ExplodeWork::kInputSize - have);
        const uint16_t asked = count;
        uint16_t got = read_(input_ + have, &count);
        if (got > asked) got = asked;
        if (got == 0) at_end_ = true;
        have += got;
      }
      b.in = input_;
      b.end = input_ + have;
    }
    if (b.count > 56) return b;
    if (b.end - b.in >= 8) {
      b.Load();
      return b;
    }
    while (b.count <= 56 && b.in < b.end) {
      b.bits |= static_cast<uint64_t>(*b.in++) << b.count;
      b.count += 8;
    }
    return b;
  }

  ReadChunkFn read_;
  WriteChunkFn write_;
  uint8_t* input_;
  uint8_t* base_;
  uint8_t* flushed_ = base_;  // decoded bytes before this one are written
  bool at_end_ = false;
};

}  // namespace

ExplodeResult Explode(ReadChunkFn read, WriteChunkFn write, ExplodeWork& work) {
  Decoder decoder(read, write, work);
  return decoder.Run();
}

}  // namespace resources
